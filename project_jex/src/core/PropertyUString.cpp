/*
 * Moves one string, held outside the property and reached by pointer, through a packet as TEXT or
 * to and from text.
 */
#include "core/PropertyUString.h"

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyUString, "PropertyUString", Property, Creation::NONE);

void PropertyUString::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::TEXT, flags, value, packet);
}

UString PropertyUString::toString() {
    return *value;
}

void PropertyUString::fromString(const UString& text) {
    *value = text;
}
