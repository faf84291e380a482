#include "core/PropertyInt.h"

#include <cstdio>

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyInt, "PropertyInt", Property, nullptr);

void PropertyInt::serialize(Packet& packet) {
    if (!(flags & UNSIGNED)) {
        packet.doInt(*value);
        return;
    }
    uint32_t word = uint32_t(*value);
    packet.doUInt(word);
    *value = int32_t(word);
}

UString PropertyInt::toString() {
    return formatString("%d", *value);
}

void PropertyInt::fromString(const UString& text) {
    int read;
    if (std::sscanf(text.c_str(), "%d", &read) == 1) *value = read;
}
