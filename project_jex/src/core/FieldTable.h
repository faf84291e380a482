#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <typeinfo>
#include <vector>

#include "core/UColor.h"
#include "core/UString.h"

class JexBase;
class Packet;
class PropertyContainer;
class RuntimeClass;

// The declared fields of one class of engine objects, in declaration order,
// which is also the order on the wire: each field's name, its flags
// (Property::Flags), its kind and where it lives in an object. A class
// declares its fields once, on its first object, in JexBase::declareFields;
// serialising an object then walks the table against the object's address
// and allocates nothing. Groups (a vector as "x", "y", "z") nest fields under
// one name and flag word.
//
// A field is a member of the object, named while the table is declared;
// names are static text. A value that lives elsewhere, or that only some
// objects of the class carry, is declared with a locate function, which
// finds it for each object or answers null when the object has none.
class FieldTable {
public:
    enum Kind : uint8_t { INT, FLOAT, DOUBLE, BOOL, BYTE, WORD, COLOUR, TEXT, POINTER, GROUP };

    using Locate = void* (*)(JexBase* object);
    using LoadPointer = JexBase* (*)(const void* slot);
    using StorePointer = void (*)(void* slot, JexBase* object);

    struct Field {
        const char* name;
        int flags;
        Kind kind;
        // From the object's address; unused when locate is set.
        std::ptrdiff_t offset = 0;
        Locate locate = nullptr;
        // POINTER: the class a read object must be of, and the typed slot's
        // access.
        RuntimeClass* expectedClass = nullptr;
        LoadPointer load = nullptr;
        StorePointer store = nullptr;
        // GROUP: the index after its last field.
        std::size_t end = 0;
    };

    // A table declared on the prototype, an object of the class whose
    // dynamic type is type.
    FieldTable(JexBase* prototype, const std::type_info& type);

    // The member value of the prototype: int32_t (a variable-length integer,
    // unsigned with UNSIGNED), float (raw, or HALF_FLOAT), double (32-bit
    // float, or HALF_FLOAT), bool, uint8_t, uint32_t (a raw word), UColor,
    // UString, or a pointer to an engine class (its UID, or its resource name
    // with RESOURCE; an object of another class fails the read).
    template <class T>
    void add(const char* name, int flags, T& value) {
        Field field = makeField<T>(name, flags);
        field.offset = reinterpret_cast<const char*>(&value) - _prototype;
        _fields.push_back(field);
    }
    // A value of type T that locate finds for each object (null: none).
    template <class T>
    void addLocated(const char* name, int flags, Locate locate) {
        Field field = makeField<T>(name, flags);
        field.locate = locate;
        _fields.push_back(field);
    }
    // The fields added until the matching endGroup belong to the group.
    void beginGroup(const char* name, int flags);
    void endGroup();

    // Writes or reads the object's fields by the packet's direction, leaving
    // out those that the packet's flags exclude, write-only fields while
    // reading and read-only ones while writing.
    void serialize(JexBase* object, Packet& packet) const;
    // The fields of the object as properties under a container of the given
    // name, for showing and editing them as text.
    std::unique_ptr<PropertyContainer> buildTree(JexBase* object, const UString& name) const;

    // One value of a plain kind (not POINTER or GROUP) with the given flags,
    // in the packet's direction: the encoding of every field and property.
    static void serializeValue(Kind kind, int flags, void* value, Packet& packet);
    // An object reference: by UID, or by resource name with RESOURCE; a read
    // object that is not of the expected class fails the packet and reads as
    // null.
    static void serializeObject(int flags, JexBase*& object, RuntimeClass* expectedClass,
                                Packet& packet);

    const std::vector<Field>& fields() const { return _fields; }
    const std::type_info& type() const { return *_type; }

    // Tables of further dynamic types that share one class descriptor.
    std::unique_ptr<FieldTable> next;

private:
    template <class T>
    struct Traits;

    template <class T>
    static Field makeField(const char* name, int flags) {
        Field field{name, flags, Traits<T>::kind};
        Traits<T>::describe(field);
        return field;
    }

    static void* address(const Field& field, JexBase* object);
    static bool isSkipped(const Field& field, const Packet& packet);
    static void serializePointer(const Field& field, void* slot, Packet& packet);
    // Adds the fields from index first up to end to the container, at depth.
    void addProperties(PropertyContainer* container, JexBase* object, std::size_t first,
                       std::size_t end) const;

    const char* _prototype;
    const std::type_info* _type;
    std::vector<Field> _fields;
    std::vector<std::size_t> _openGroups;
};

template <class T>
struct FieldTable::Traits<T*> {
    static constexpr Kind kind = POINTER;
    static void describe(Field& field) {
        field.expectedClass = &T::classInfo;
        field.load = [](const void* slot) -> JexBase* { return *static_cast<T* const*>(slot); };
        field.store = [](void* slot, JexBase* object) {
            *static_cast<T**>(slot) = static_cast<T*>(object);
        };
    }
};

#define JEX_FIELD_KIND(Type, fieldKind)                     \
    template <>                                             \
    struct FieldTable::Traits<Type> {                       \
        static constexpr FieldTable::Kind kind = fieldKind; \
        static void describe(Field&) {}                     \
    }

JEX_FIELD_KIND(int32_t, INT);
JEX_FIELD_KIND(float, FLOAT);
JEX_FIELD_KIND(double, DOUBLE);
JEX_FIELD_KIND(bool, BOOL);
JEX_FIELD_KIND(uint8_t, BYTE);
JEX_FIELD_KIND(uint32_t, WORD);
JEX_FIELD_KIND(UColor, COLOUR);
JEX_FIELD_KIND(UString, TEXT);

#undef JEX_FIELD_KIND
