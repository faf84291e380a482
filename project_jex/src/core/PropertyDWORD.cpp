#include "core/PropertyDWORD.h"

#include <cstdio>

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyDWORD, "PropertyDWORD", Property, nullptr);

void PropertyDWORD::serialize(Packet& packet) {
    serializeRawWord(packet, *value);
}

UString PropertyDWORD::toString() {
    return formatString("%08x", *value);
}

void PropertyDWORD::fromString(const UString& text) {
    unsigned read;
    if (std::sscanf(text.c_str(), "%x", &read) == 1) *value = read;
}
