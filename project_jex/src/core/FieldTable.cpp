/*
 * Walks a flat list of declared fields to move an object's values through a packet or to show them
 * as a tree of properties. A group is one entry followed by its members, and its end index lets a
 * walk step over or into them. Both walks find each value through address; serialize first asks
 * isSkipped, then hands plain values to serializeValue and references to serializeObject. Every
 * group must be closed before a walk, because an open one still has end 0 and would send the index
 * back to the start.
 */
#include "core/FieldTable.h"

#include <cstring>

#include "core/ErrorManager.h"
#include "core/Packet.h"
#include "core/PropertyBYTE.h"
#include "core/PropertyBool.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDWORD.h"
#include "core/PropertyDouble.h"
#include "core/PropertyFloat.h"
#include "core/PropertyInt.h"
#include "core/PropertyPointer.h"
#include "core/PropertyUColor.h"
#include "core/PropertyUString.h"

namespace {

// A pointer field as a property: the generic pointer property works on a
// base-class pointer, which is copied to the typed slot on every change.
class SlotPointerProperty : public PropertyPointer {
public:
    // The base receives the address of _object before that member is initialised, so it can keep
    // the address but has no value to read there yet. The slot is loaded once, here; a later
    // change made directly to the slot does not reach _object.
    SlotPointerProperty(const FieldTable::Field& field, void* slot)
        : PropertyPointer(field.name, field.flags, &_object, field.expectedClass),
          _slot(slot),
          _store(field.store),
          _object(field.load(slot)) {}

    // Both copies change together. The store casts to the field's own pointer type without a
    // check, so the object must already be of the expected class or null.
    void setValue(JexBase* object) override {
        _object = object;
        _store(_slot, object);
    }

private:
    // Points into the edited object, so setValue must not be called once that object is gone.
    void* _slot;
    FieldTable::StorePointer _store;
    JexBase* _object;
};

Property* newProperty(const FieldTable::Field& field, void* value) {
    switch (field.kind) {
        case FieldTable::INT:
            return new PropertyInt(field.name, field.flags, static_cast<int32_t*>(value));
        case FieldTable::FLOAT:
            return new PropertyFloat(field.name, field.flags, static_cast<float*>(value));
        case FieldTable::DOUBLE:
            return new PropertyDouble(field.name, field.flags, static_cast<double*>(value));
        case FieldTable::BOOL:
            return new PropertyBool(field.name, field.flags, static_cast<bool*>(value));
        case FieldTable::BYTE:
            return new PropertyBYTE(field.name, field.flags, static_cast<uint8_t*>(value));
        case FieldTable::WORD:
            return new PropertyDWORD(field.name, field.flags, static_cast<uint32_t*>(value));
        case FieldTable::COLOUR:
            return new PropertyUColor(field.name, field.flags, static_cast<UColor*>(value));
        case FieldTable::TEXT:
            return new PropertyUString(field.name, field.flags, static_cast<UString*>(value));
        case FieldTable::POINTER:
            return new SlotPointerProperty(field, value);
        case FieldTable::GROUP:
            // addProperties builds groups itself, so this case only keeps the switch complete and
            // falls through to an empty container.
            break;
    }
    return new PropertyContainer(field.name, field.flags);
}

}  // namespace

// The prototype is kept as a char pointer so that add can take a member's distance from it in
// bytes.
FieldTable::FieldTable(JexBase* prototype, const std::type_info& type)
    : _prototype(reinterpret_cast<const char*>(prototype)), _type(&type) {}

void FieldTable::beginGroup(const char* name, int flags) {
    // The size before the push is the index of the group's own entry. Open groups form a stack, so
    // nested groups close innermost first.
    _openGroups.push_back(_fields.size());
    _fields.push_back(Field{name, flags, GROUP});
}

void FieldTable::endGroup() {
    JEX_ASSERT_TEXT(!_openGroups.empty(), "endGroup without beginGroup.");
    // For a group at index 4 with members at 5, 6 and 7, end becomes 8.
    _fields[_openGroups.back()].end = _fields.size();
    _openGroups.pop_back();
}

void FieldTable::serialize(JexBase* object, Packet& packet) const {
    for (std::size_t i = 0; i < _fields.size();) {
        const Field& field = _fields[i];
        const bool skipped = isSkipped(field, packet);
        if (field.kind == GROUP) {
            // Skipping a group drops its members whatever their own flags say. A group that is
            // kept puts nothing in the packet itself, and each member is then tested on its own.
            i = skipped ? field.end : i + 1;
            continue;
        }
        ++i;
        if (skipped) continue;
        // A null value leaves no mark in the packet, so the writing and the reading object must
        // agree on which located fields they have, or the later fields are read out of step.
        if (void* value = address(field, object)) {
            if (field.kind == POINTER) {
                serializePointer(field, value, packet);
            } else {
                serializeValue(field.kind, field.flags, value, packet);
            }
        }
    }
}

std::unique_ptr<PropertyContainer> FieldTable::buildTree(JexBase* object,
                                                         const UString& name) const {
    auto container = std::make_unique<PropertyContainer>(name, 0);
    addProperties(container.get(), object, 0, _fields.size());
    return container;
}

void FieldTable::serializeValue(Kind kind, int flags, void* value, Packet& packet) {
    switch (kind) {
        case INT: {
            auto* number = static_cast<int32_t*>(value);
            if (!(flags & Property::UNSIGNED)) {
                packet.doInt(*number);
                return;
            }
            // Goes through an unsigned copy, which keeps the bits: -1 travels as 4294967295 and
            // comes back as -1.
            uint32_t word = uint32_t(*number);
            packet.doUInt(word);
            *number = int32_t(word);
            return;
        }
        case FLOAT: {
            auto* real = static_cast<float*>(value);
            if (flags & Property::HALF_FLOAT) {
                packet.doHalf(*real);
                return;
            }
            // The bits are copied rather than converted, so the float passes through exactly. The
            // copy back is what delivers a value that was read.
            uint32_t word;
            std::memcpy(&word, real, sizeof word);
            packet.doWord(word);
            std::memcpy(real, &word, sizeof word);
            return;
        }
        case DOUBLE:
            if (flags & Property::HALF_FLOAT) {
                packet.doHalfDouble(*static_cast<double*>(value));
            } else {
                packet.doFloat32(*static_cast<double*>(value));
            }
            return;
        case BOOL:
            packet.doBool(*static_cast<bool*>(value));
            return;
        case BYTE:
            packet.doBytes(value, 1);
            return;
        case WORD:
            packet.doWord(*static_cast<uint32_t*>(value));
            return;
        case COLOUR:
            packet.doColour(*static_cast<UColor*>(value));
            return;
        case TEXT:
            packet.doUString(*static_cast<UString*>(value));
            return;
        case POINTER:
        case GROUP:
            break;
    }
    JEX_ERROR("Not a plain field kind.");
}

void FieldTable::serializeObject(int flags, JexBase*& object, RuntimeClass* expectedClass,
                                 Packet& packet) {
    if (flags & Property::RESOURCE) {
        packet.doResourcePointer2(object);
    } else {
        packet.doPointer2(object);
    }
    // An object of another class would be used as a class it is not.
    if (packet.isReading() && object && expectedClass &&
        !object->getClass()->isKindOf(expectedClass)) {
        // Nulling the object matters as much as the error, since the caller stores the result
        // through an unchecked cast.
        packet.setReadError();
        object = nullptr;
    }
}

void* FieldTable::address(const Field& field, JexBase* object) {
    // A locate function takes precedence over the offset, which stays 0 for such fields.
    if (field.locate) return field.locate(object);
    return reinterpret_cast<char*>(object) + field.offset;
}

bool FieldTable::isSkipped(const Field& field, const Packet& packet) {
    const int packetFlags = packet.flags;
    // The same skip bit must be set in both the field and the packet: a field with only
    // SKIP_IN_PACKET_FLAG_1 still travels in a packet with only SKIP_IN_PACKET_FLAG_2.
    if (field.flags & packetFlags &
        (Property::SKIP_IN_PACKET_FLAG_1 | Property::SKIP_IN_PACKET_FLAG_2)) {
        return true;
    }
    if ((field.flags & Property::WRITE_ONLY) && packet.isReading()) return true;
    return (field.flags & Property::READ_ONLY) && !packet.isReading();
}

// Works on a base-class copy, since the slot holds a typed pointer; the store runs when writing
// too.
void FieldTable::serializePointer(const Field& field, void* slot, Packet& packet) {
    JexBase* object = field.load(slot);
    serializeObject(field.flags, object, field.expectedClass, packet);
    field.store(slot, object);
}

void FieldTable::addProperties(PropertyContainer* container, JexBase* object, std::size_t first,
                               std::size_t end) const {
    for (std::size_t i = first; i < end;) {
        const Field& field = _fields[i];
        if (field.kind == GROUP) {
            auto* group = new PropertyContainer(field.name, field.flags);
            // With a group at 1 whose end is 4, the recursion adds fields 2 and 3, and this loop
            // resumes at 4.
            addProperties(group, object, i + 1, field.end);
            container->addLast(group);
            i = field.end;
            continue;
        }
        ++i;
        // Skip flags are not consulted here, so the tree also shows fields that a packet would
        // leave out.
        if (void* value = address(field, object)) container->addLast(newProperty(field, value));
    }
}
