#pragma once

#include "core/Property.h"

// A byte string, moved as a packet text; its text form is the string itself.
class PropertyUString : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyUString(const UString& name, int flags, UString* value)
        : Property(name, flags), value(value) {}

    void serialize(Packet& packet) override;
    UString toString() override;
    void fromString(const UString& text) override;

    UString* value;
};
