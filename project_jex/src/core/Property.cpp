#include "core/Property.h"

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(Property, "Property", JexBase, nullptr);

void Property::netSerialize(Packet& packet) {
    if (isExcludedBy(packet.flags)) return;
    BasicLink* next;
    for (BasicLink* node = _firstChild; node; node = next) {
        next = node->_next;
        if (!node->bDead && !node->bDetached) static_cast<JexBase*>(node)->netSerialize(packet);
    }
}

bool Property::isExcludedBy(int packetFlags) const {
    return (flags & packetFlags & (SKIP_IN_PACKET_FLAG_1 | SKIP_IN_PACKET_FLAG_2)) != 0;
}

void Property::releaseByFlags(int mask) {
    BasicLink* next;
    for (BasicLink* node = _firstChild; node; node = next) {
        next = node->_next;
        if (!node->bDead && (static_cast<Property*>(node)->flags & mask)) node->release();
    }
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        if (!node->bDead) static_cast<Property*>(node)->releaseByFlags(mask);
    }
}

Property* Property::findFlagged() {
    for (BasicLink* node = _lastChild; node; node = node->_prev) {
        if (node->bDead || node->bDetached) continue;
        if (Property* found = static_cast<Property*>(node)->findFlagged()) return found;
    }
    return (flags & MARKED) ? this : nullptr;
}

void Property::serializeRawWord(Packet& packet, uint32_t& word) {
    uint8_t bytes[4] = {uint8_t(word), uint8_t(word >> 8), uint8_t(word >> 16),
                        uint8_t(word >> 24)};
    packet.doBytes(bytes, 4);
    word = bytes[0] | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

UString Property::realText(double value) {
    UString text = formatString("%.9lf", value);
    if (text.find('.') == UString::npos) return text;
    size_t end = text.length();
    while (text[end - 1] == '0') --end;
    text.erase(end);
    if (text[end - 1] == '.') text += '0';
    return text;
}
