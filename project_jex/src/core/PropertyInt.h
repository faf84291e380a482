#pragma once

#include <cstdint>

#include "core/Property.h"

// A signed 32-bit integer, moved as a variable-length integer (the unsigned
// form with flag UNSIGNED); decimal text.
class PropertyInt : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyInt(const UString& name, int flags, int32_t* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    int32_t* value;
};
