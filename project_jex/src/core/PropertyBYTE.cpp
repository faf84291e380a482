#include "core/PropertyBYTE.h"

#include <cstdio>

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyBYTE, "PropertyBYTE", Property, nullptr);

void PropertyBYTE::serialize(Packet& packet) {
    packet.doBytes(value, 1);
}

UString PropertyBYTE::toString() {
    return formatString("%d", *value);
}

void PropertyBYTE::fromString(const UString& text) {
    int read;
    if (std::sscanf(text.c_str(), "%d", &read) == 1) *value = uint8_t(read);
}
