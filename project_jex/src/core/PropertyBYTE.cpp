/*
 * Binds a byte to packets through FieldTable and to decimal text through sscanf.
 */
#include "core/PropertyBYTE.h"

#include <cstdio>

#include "core/FieldTable.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyBYTE, "PropertyBYTE", Property, Creation::NONE);

void PropertyBYTE::serialize(Packet& packet) {
    FieldTable::serializeValue(FieldTable::BYTE, flags, value, packet);
}

UString PropertyBYTE::toString() {
    return formatString("%d", *value);
}

// The cast wraps instead of clamping: "300" stores 44, "-1" stores 255.
void PropertyBYTE::fromString(const UString& text) {
    int read;
    if (std::sscanf(text.c_str(), "%d", &read) == 1) *value = uint8_t(read);
}
