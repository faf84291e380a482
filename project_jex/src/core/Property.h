#pragma once

#include "core/JexBase.h"
#include "core/UString.h"

// A named, flagged binding to one member variable of an object: it moves the
// variable to and from packets and to and from text. An object's properties
// are a view of its class's FieldTable, made for showing and editing them. The
// bound variable must outlive the property. A container owns its properties
// as children, in declaration order, which is also the order on the wire.
class Property : public JexBase {
    JEX_DECLARE_CLASS()

public:
    enum Flags {
        SKIP_IN_PACKET_FLAG_1 = 0x1,
        SKIP_IN_PACKET_FLAG_2 = 0x2,
        HALF_FLOAT = 0x4,
        MARKED = 0x10,
        RESOURCE = 0x20,
        UNSIGNED = 0x40,
        RAW_POINTER = 0x100,
        WRITE_ONLY = 0x200,
        READ_ONLY = 0x400
    };

    Property(const UString& name, int flags) : flags(flags), name(name) {}

    // Passes the packet on to the live children unless the packet's flags
    // exclude this property.
    void netSerialize(Packet& packet) override;

    // Writes the bound value, or reads it into the bound variable, by the
    // packet's direction.
    virtual void serialize(Packet& packet) {}
    virtual UString toString() { return UString(); }
    // A text that cannot be read leaves the bound variable unchanged.
    virtual void fromString(const UString& text) {}

    // Whether a packet with the given flags leaves this property out.
    bool isExcludedBy(int packetFlags) const;
    // Releases every live child whose flags share a bit with mask, then does
    // the same inside the children that remain, at every depth.
    void releaseByFlags(int mask);
    // The first property flagged MARKED, searching the children from the last
    // to the first, each child's subtree before the child, this one last.
    Property* findFlagged();

    int flags;
    UString name;

protected:
    // The real-number text: "%.9lf" without trailing zeros, keeping one digit
    // after the decimal point.
    static UString realText(double value);
};
