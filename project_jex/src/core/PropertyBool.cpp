#include "core/PropertyBool.h"

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyBool, "PropertyBool", Property, nullptr);

void PropertyBool::serialize(Packet& packet) {
    packet.doBool(*value);
}

UString PropertyBool::toString() {
    return UString(*value ? "\x0e" : "\x0d");
}
