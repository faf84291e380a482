/*
 * Binds a bool to packets through FieldTable; with no fromString here, text falls to Property's
 * empty one.
 */
#include "core/PropertyBool.h"

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyBool, "PropertyBool", Property, Creation::NONE);

void PropertyBool::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::BOOL, flags, value, packet);
}

UString PropertyBool::toString() {
    return UString(*value ? "\x0e" : "\x0d");
}
