/*
 * Builds class descriptors that enter themselves in a registry as they are constructed, and
 * answers ancestry, creation and name-hash questions about them.
 */
#include "core/RuntimeClass.h"

#include "core/FieldTable.h"
#include "core/RuntimeClassManager.h"

// Only the parent's address is used here, so the parent's descriptor may be constructed after this
// one.
RuntimeClass::RuntimeClass(uint32_t hash, const char* name, RuntimeClass* parent, Creation creation,
                           ClassFactory factory, RuntimeClassManager* manager)
    : name(name),
      hash(hash),
      creation(creation),
      factory(factory),
      parent(parent == this ? nullptr : parent) {
    (manager ? manager : RuntimeClassManager::getInstance())->add(this);
}

RuntimeClass::~RuntimeClass() = default;

bool RuntimeClass::isKindOf(const RuntimeClass* base) const {
    for (const RuntimeClass* c = this; c; c = c->parent) {
        if (c == base) return true;
    }
    return false;
}

void* RuntimeClass::create() const {
    return factory ? factory() : nullptr;
}

uint32_t RuntimeClass::nameHash(const char* name) {
    uint32_t h = 0;
    for (const char* p = name; *p; ++p) {
        // The signed cast gives bytes above 127 the same value on every platform. For "ab" the
        // result is 97 * 33 + 98 = 3299.
        h = h * 33 + static_cast<uint32_t>(static_cast<int32_t>(static_cast<signed char>(*p)));
    }
    return h;
}

UString RuntimeClass::hashedName(uint32_t hash) {
    return formatString("_%08x", hash);
}
