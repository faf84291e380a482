/*
 * Binds a float to packets through FieldTable and to decimal text.
 */
#include "core/PropertyFloat.h"

#include <cstdio>

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyFloat, "PropertyFloat", Property, Creation::NONE);

void PropertyFloat::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::FLOAT, flags, value, packet);
}

// Widened to double, the float shows its rounding: 0.1f prints as "0.100000001".
UString PropertyFloat::toString() {
    return realText(*value);
}

void PropertyFloat::fromString(const UString& text) {
    float read;
    if (std::sscanf(text.c_str(), "%f", &read) == 1) *value = read;
}
