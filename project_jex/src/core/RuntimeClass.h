#pragma once

#include <cstdint>
#include <memory>

#include "core/UString.h"

class BasicLink;
class FieldTable;
class RPC;
class RuntimeClassManager;

// Creates a new object of a registered class. The result points at the root of
// the class's hierarchy (BasicLink for tree objects, RPC for remote calls):
// the registry spans both hierarchies, so the pointer travels untyped and the
// caller, who knows which hierarchy it asked for, casts it back to that root.
using ClassFactory = void* (*)();

template <class Class, class Root>
void* newInstanceOf() {
    return static_cast<Root*>(new Class);
}

// What a message may make of a registered class. Only messages make objects
// from the registry, and a server's message is outside input: each
// registration states what may be made of its class, so that no class becomes
// creatable by a server merely by being registered.
enum class Creation : uint8_t {
    // Nothing: engine services, resources, screens, and the bases and parts
    // that no server of the game sends. A spawn of one is refused.
    NONE,
    // What the game's server sends: any number of objects, each spawned (by
    // class or by name) and given one state copy; where each may go, the
    // game's own checks on adoption say.
    SENT,
    // What a session has once: its root, each object whose members hold
    // the session's fixed parts by plain pointer, and the parts that cost a
    // frame the most of what a server sends (a second one would only draw
    // again what the first shows). A role takes one spawn of the class in
    // its life (the root only as object 1), and the game's checks on the
    // root's state keep the others at their place; a second spawn is
    // refused.
    ONCE,
    // A remote call: the receiver makes one call object of the class and
    // reads each call of that class into it.
    CALL,
};

// The factory that a registration's statement implies: none for what no
// message makes, so that a class without one may be abstract.
template <class Class, Creation creation>
constexpr ClassFactory factoryOf() {
    if constexpr (creation == Creation::NONE) {
        return nullptr;
    } else if constexpr (creation == Creation::CALL) {
        return &newInstanceOf<Class, RPC>;
    } else {
        return &newInstanceOf<Class, BasicLink>;
    }
}

// The run-time descriptor of one registered class: its name, the hash that
// identifies it across builds, its network index and how to create it.
// Descriptors are static objects, constructed before main.
class RuntimeClass {
public:
    // A root class passes itself as parent; it is stored as having none.
    // The manager is the process-wide registry except in tests that need a
    // registry of their own.
    RuntimeClass(uint32_t hash, const char* name, RuntimeClass* parent, Creation creation,
                 ClassFactory factory, RuntimeClassManager* manager = nullptr);
    virtual ~RuntimeClass();

    RuntimeClass(const RuntimeClass&) = delete;
    RuntimeClass& operator=(const RuntimeClass&) = delete;

    bool isKindOf(const RuntimeClass* base) const;
    // Null for a class without a factory.
    void* create() const;

    // h := 33h + c over the name's bytes taken as signed values, wrapping in
    // 32 bits: the identity of a class in every build.
    static uint32_t nameHash(const char* name);
    // The name of a class registered by hash: "_" and eight lower-case hex digits.
    static UString hashedName(uint32_t hash);

    UString name;
    uint32_t hash;
    int index = -1;
    Creation creation;
    ClassFactory factory;
    RuntimeClass* next = nullptr;
    RuntimeClass* parent;
    // The declared fields of the class's engine objects, made by
    // JexBase::fieldTable at the first object that needs them.
    std::unique_ptr<FieldTable> fields;
};

// Inside a registered class's declaration: its descriptor and the getClass
// override that answers it. Root classes declare their own virtual getClass.
#define JEX_DECLARE_CLASS()                   \
public:                                       \
    static RuntimeClass classInfo;            \
    RuntimeClass* getClass() const override { \
        return &classInfo;                    \
    }

// In the class's source file: register it under the given name; the hash is
// computed from that name. What a message may make of it comes last, e.g.
// JEX_REGISTER_CLASS_BY_NAME(JexBase, "JexBase", BasicLink, Creation::SENT).
#define JEX_REGISTER_CLASS_BY_NAME(Class, name, Parent, creation)                         \
    RuntimeClass Class::classInfo(RuntimeClass::nameHash(name), name, &Parent::classInfo, \
                                  creation, factoryOf<Class, creation>())

// Register under a fixed hash, named "_" and that hash's eight hex digits.
#define JEX_REGISTER_CLASS_BY_HASH(Class, hash, Parent, creation)               \
    RuntimeClass Class::classInfo(hash, RuntimeClass::hashedName(hash).c_str(), \
                                  &Parent::classInfo, creation, factoryOf<Class, creation>())

// Register a class that has no given name under the hash of its own class name.
#define JEX_REGISTER_CLASS_HASHED(Class, Parent, creation) \
    JEX_REGISTER_CLASS_BY_HASH(Class, RuntimeClass::nameHash(#Class), Parent, creation)
