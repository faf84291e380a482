/*
 * Serializes a property's children in list order, so nested containers recurse and both ends must
 * hold the same children in the same order.
 */
#include "core/PropertyContainer.h"

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyContainer, "PropertyContainer", Property, Creation::NONE);

void PropertyContainer::serialize(Packet& packet) {
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        if (node->bDead || node->bDetached) continue;
        auto* child = static_cast<Property*>(node);
        if (!isSkippedBy(*child, packet)) child->serialize(packet);
    }
}

UString PropertyContainer::toString() {
    return _firstChild ? UString("...") : UString("(empty)");
}

// The packet's flags exclude a child in both directions; WRITE_ONLY drops it only when reading,
// READ_ONLY only when writing.
bool PropertyContainer::isSkippedBy(const Property& child, const Packet& packet) const {
    if (child.isExcludedBy(packet.flags)) return true;
    if ((child.flags & WRITE_ONLY) && !packet.isWriting()) return true;
    return (child.flags & READ_ONLY) && packet.isWriting();
}
