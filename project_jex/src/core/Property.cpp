/*
 * Walks a property's child list to pass on packets, release flagged children and find the MARKED
 * one, and formats real numbers for the subclasses. The walks recurse through nested properties
 * and skip dead children.
 */
#include "core/Property.h"

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(Property, "Property", JexBase, Creation::NONE);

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
        // Fetched before release(), which may take the node out of the list. The second loop then
        // descends only into children that stay alive.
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

// 2.5 prints as "2.500000000" and becomes "2.5"; 3 is cut to "3." and becomes "3.0". A text
// without a point, such as "inf", returns unchanged.
UString Property::realText(double value) {
    UString text = formatString("%.9lf", value);
    if (text.find('.') == UString::npos) return text;
    size_t end = text.length();
    while (text[end - 1] == '0') --end;
    text.erase(end);
    if (text[end - 1] == '.') text += '0';
    return text;
}
