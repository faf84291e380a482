#pragma once

#include "core/Property.h"

// A property whose value is its children: an object's whole declaration, or
// one compound member (a vector as "x", "y", "z").
class PropertyContainer : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyContainer(const UString& name, int flags) : Property(name, flags) {}

    // The live children in order, except those the packet's flags or
    // direction leave out.
    void serialize(Packet& packet) override;
    // "..." with children, "(empty)" without.
    UString toString() override;

private:
    bool isSkippedBy(const Property& child, const Packet& packet) const;
};
