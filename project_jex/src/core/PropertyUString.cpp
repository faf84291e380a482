#include "core/PropertyUString.h"

#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyUString, "PropertyUString", Property, nullptr);

void PropertyUString::serialize(Packet& packet) {
    packet.doUString(*value);
}

UString PropertyUString::toString() {
    return *value;
}

void PropertyUString::fromString(const UString& text) {
    *value = text;
}
