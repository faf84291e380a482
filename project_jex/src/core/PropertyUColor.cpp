/*
 * Binds a colour to packets through FieldTable and to text as one hexadecimal word, alpha in the
 * top byte.
 */
#include "core/PropertyUColor.h"

#include <cstdio>

#include "core/FieldTable.h"

namespace {

// Alpha 255, red 16, green 32, blue 48 give ff102030.
uint32_t colourWord(const UColor& c) {
    return (uint32_t(c.a) << 24) | (uint32_t(c.r) << 16) | (uint32_t(c.g) << 8) | c.b;
}

}  // namespace

JEX_REGISTER_CLASS_BY_NAME(PropertyUColor, "PropertyUColor", Property, Creation::NONE);

void PropertyUColor::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::COLOUR, flags, value, packet);
}

UString PropertyUColor::toString() {
    return formatString("%08x", colourWord(*value));
}

// Missing leading digits count as zero, so "102030" sets alpha to 0.
void PropertyUColor::fromString(const UString& text) {
    unsigned word;
    if (std::sscanf(text.c_str(), "%x", &word) != 1) return;
    value->a = uint8_t(word >> 24);
    value->r = uint8_t(word >> 16);
    value->g = uint8_t(word >> 8);
    value->b = uint8_t(word);
}
