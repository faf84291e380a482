/*
 * Binds an int32_t to packets through FieldTable and to decimal text.
 */
#include "core/PropertyInt.h"

#include <cstdio>

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyInt, "PropertyInt", Property, Creation::NONE);

void PropertyInt::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::INT, flags, value, packet);
}

// Signed even with flag UNSIGNED, which only changes the encoding: 4294967295 prints as "-1".
UString PropertyInt::toString() {
    return formatString("%d", *value);
}

void PropertyInt::fromString(const UString& text) {
    int read;
    if (std::sscanf(text.c_str(), "%d", &read) == 1) *value = read;
}
