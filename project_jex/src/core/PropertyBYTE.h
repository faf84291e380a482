#pragma once

#include <cstdint>

#include "core/Property.h"

// A byte, moved raw; its text is decimal and keeps the low 8 bits when read.
class PropertyBYTE : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyBYTE(const UString& name, int flags, uint8_t* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    uint8_t* value;
};
