#pragma once

#include "core/Property.h"
#include "core/UColor.h"

// A colour; its text is the hexadecimal word 0xAARRGGBB.
class PropertyUColor : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyUColor(const UString& name, int flags, UColor* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    UColor* value;
};
