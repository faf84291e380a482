/*
 * Binds a double to packets through FieldTable and to decimal text.
 */
#include "core/PropertyDouble.h"

#include <cstdio>

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyDouble, "PropertyDouble", Property, Creation::NONE);

void PropertyDouble::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::DOUBLE, flags, value, packet);
}

// Nine decimals are kept, so a smaller value is lost in text: 1e-10 prints as "0.0".
UString PropertyDouble::toString() {
    return realText(*value);
}

void PropertyDouble::fromString(const UString& text) {
    double read;
    if (std::sscanf(text.c_str(), "%lf", &read) == 1) *value = read;
}
