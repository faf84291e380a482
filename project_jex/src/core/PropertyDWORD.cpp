/*
 * Binds a 32-bit word to packets through FieldTable and to hexadecimal text.
 */
#include "core/PropertyDWORD.h"

#include <cstdio>

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyDWORD, "PropertyDWORD", Property, Creation::NONE);

void PropertyDWORD::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::WORD, flags, value, packet);
}

UString PropertyDWORD::toString() {
    return formatString("%08x", *value);
}

// Takes hexadecimal with or without "0x": "ff" stores 255, which toString prints as "000000ff".
void PropertyDWORD::fromString(const UString& text) {
    unsigned read;
    if (std::sscanf(text.c_str(), "%x", &read) == 1) *value = read;
}
