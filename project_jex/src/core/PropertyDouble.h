#pragma once

#include <cstdint>

#include "core/Property.h"

// A double, moved at float precision: as a 16-bit float with flag HALF_FLOAT,
// else as a 32-bit float.
class PropertyDouble : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyDouble(const UString& name, int flags, double* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    double* value;
};
