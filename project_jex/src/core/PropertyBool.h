#pragma once

#include "core/Property.h"

// A bool, moved as one shared bit. Its text is one glyph byte (0x0E true,
// 0x0D false) meant for display only; text never sets it.
class PropertyBool : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyBool(const UString& name, int flags, bool* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;

    bool* value;
};
