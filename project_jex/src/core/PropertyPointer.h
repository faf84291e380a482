#pragma once

#include "core/Property.h"

// A reference to an engine object: moved as the object's UID (or, with flag
// RESOURCE, as its resource name) and printed as its address. Text never
// becomes an address of its own: only the address of a live engine object is
// accepted.
class PropertyPointer : public Property {
    JEX_DECLARE_CLASS()

public:
    PropertyPointer(const UString& name, int flags, JexBase** value, RuntimeClass* expectedClass)
        : Property(name, flags), value(value), expectedClass(expectedClass) {}

    // An object read that is not of the expected class fails the packet, so
    // that no peer can make the holder use an object as a class it is not.
    void serialize(Packet& packet) override;
    // The resource name when the resource index knows the object, else
    // "%08x" of the address, or "NULL".
    UString toString() override;
    // A resource name sets the resource. Otherwise hexadecimal text: 0 clears
    // the pointer, the address of a live engine object sets it, anything else
    // changes nothing.
    void fromString(const UString& text) override;
    virtual void setValue(JexBase* object) { *value = object; }

    JexBase** value;
    RuntimeClass* expectedClass;

private:
    static JexBase* findLiveObject(uintptr_t address);
};
