/*
 * Binds an object pointer to packets and text. Changes made here from a packet or a text end in
 * the virtual setValue, so a subclass can react to them.
 */
#include "core/PropertyPointer.h"

#include <cstdio>

#include "core/FieldTable.h"
#include "core/Jex.h"
#include "files/ResourceManager.h"

JEX_REGISTER_CLASS_BY_NAME(PropertyPointer, "PropertyPointer", Property, Creation::NONE);

void PropertyPointer::serialize(Packet& packet) {
    FieldTable::serializeObject(flags, *value, expectedClass, packet);
    // The pointer is already stored; this call runs a subclass's setValue, when writing too.
    setValue(*value);
}

UString PropertyPointer::toString() {
    if (!*value) return UString("NULL");
    if (JEX->_resourceManager) {
        UString resourceName = JEX->_resourceManager->nameOf(reinterpret_cast<uintptr_t>(*value));
        if (!resourceName.isEmpty()) return resourceName;
    }
    return formatString("%08lx", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(*value)));
}

// Names are tried first, so a resource whose name is also valid hexadecimal wins over the address.
void PropertyPointer::fromString(const UString& text) {
    if (JEX->_resourceManager) {
        if (JexBase* resource = JEX->_resourceManager->find(text, false)) {
            setValue(resource);
            return;
        }
    }
    unsigned long address;
    if (std::sscanf(text.c_str(), "%lx", &address) != 1) return;
    if (address == 0) {
        setValue(nullptr);
    } else if (JexBase* object = findLiveObject(address)) {
        setValue(object);
    }
}

// Compares addresses only and never dereferences the one given; the cost grows with the number of
// live objects.
JexBase* PropertyPointer::findLiveObject(uintptr_t address) {
    for (BasicLink* node = JEX->_allObjects._firstChild; node; node = node->_next) {
        JexBase* object = static_cast<ObjectListNode*>(node)->owner;
        if (reinterpret_cast<uintptr_t>(object) == address) return object;
    }
    return nullptr;
}
