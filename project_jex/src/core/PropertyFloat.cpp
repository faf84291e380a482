#include "core/PropertyFloat.h"

#include <cstdio>
#include <cstring>

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyFloat, "PropertyFloat", Property, nullptr);

void PropertyFloat::serialize(Packet& packet) {
    if (flags & HALF_FLOAT) {
        packet.doHalf(*value);
        return;
    }
    uint32_t word;
    std::memcpy(&word, value, sizeof word);
    serializeRawWord(packet, word);
    std::memcpy(value, &word, sizeof word);
}

UString PropertyFloat::toString() {
    return realText(*value);
}

void PropertyFloat::fromString(const UString& text) {
    float read;
    if (std::sscanf(text.c_str(), "%f", &read) == 1) *value = read;
}
