#pragma once

#include <cstdint>

#include "core/Property.h"

// An unsigned 32-bit word, moved as four little-endian bytes; hexadecimal text.
class PropertyDWORD : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyDWORD(const UString& name, int flags, uint32_t* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    uint32_t* value;
};
