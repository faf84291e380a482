#pragma once

#include <cstdint>

#include "core/Property.h"

// A float, moved as a 16-bit float with flag HALF_FLOAT, else as its four
// raw little-endian bytes.
class PropertyFloat : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyFloat(const UString& name, int flags, float* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    float* value;
};
