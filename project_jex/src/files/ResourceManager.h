#pragma once

#include <cstdint>
#include <unordered_map>

#include "core/JexBase.h"
#include "core/RuntimeClass.h"
#include "core/UString.h"

// The index of every loaded texture, skin, sound, music track and font page by
// name ("chickenBody:3" is skin 3 of the texture "chickenBody"), and of each
// resource's name by the resource, so that references travel as names. It
// only indexes: the resources belong to their holder, which frees them; the
// index must not be asked about a resource after that.
class ResourceManager {
public:
    ResourceManager();
    ResourceManager(const ResourceManager&) = delete;
    ResourceManager& operator=(const ResourceManager&) = delete;
    static RuntimeClass classInfo;
    virtual RuntimeClass* getClass() const { return &classInfo; }
    virtual ~ResourceManager();

    // A name may be added once; a second addition is a fatal assertion.
    void addResource(const UString& name, JexBase* resource);
    // The resource added under exactly this name, or null; a missing name is
    // fatal when it must exist.
    JexBase* find(const UString& name, bool bMustExist);
    // The resource under the name as a T. A resource of another class is
    // always fatal, and so is a missing name when it must exist; both errors
    // name the resource. The class is checked by the language, since some
    // resource classes (streams) have no registered class of their own.
    template <class T>
    T* findAs(const UString& name, bool bMustExist) {
        JexBase* resource = find(name, bMustExist);
        T* typed = dynamic_cast<T*>(resource);
        if (resource && !typed) refuseClass(name, *resource);
        return typed;
    }
    // The first name the resource was added under; empty when unknown.
    UString nameOf(uintptr_t key) const;
    // One console line "ResourceManager: %s" per indexed name.
    void dump() const;

    int resourceCount() const { return _resourceCount; }

private:
    [[noreturn]] static void refuseClass(const UString& name, const JexBase& resource);

    struct NameHash {
        size_t operator()(const UString& name) const { return name.hash(); }
    };

    std::unordered_map<UString, JexBase*, NameHash> _resources;
    std::unordered_map<uintptr_t, UString> _names;
    int _resourceCount = 0;
};
