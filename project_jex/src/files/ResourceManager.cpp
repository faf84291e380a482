/*
 * Keeps an index of resources in both directions: _resources leads from a name to the resource,
 * _names from the resource's address back to a name. addResource fills both, while find, nameOf
 * and dump only read them. A resource may be added under several names, and nameOf then answers
 * with the first.
 */
#include "files/ResourceManager.h"

#include "core/Console.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"

JEX_REGISTER_CLASS_BY_NAME(ResourceManager, "ResourceManager", ResourceManager, Creation::NONE);

namespace {}  // namespace

ResourceManager::ResourceManager() {
    logComponent("ResourceManager", "Starting...");
}

ResourceManager::~ResourceManager() {
    logComponent("~ResourceManager", formatString("Destroying %d resources.", _resourceCount));
}

void ResourceManager::addResource(const UString& name, JexBase* resource) {
    const auto& map = _resources;
    const UString& key = name;
    // The statement is quoted as written in the assertion report.
    // clang-format off
    JEX_ASSERT(map.find(key)==map.end());
    // clang-format on
    _resources.emplace(name, resource);
    // emplace keeps the first name a resource was added under.
    _names.emplace(reinterpret_cast<uintptr_t>(resource), name);
    // Counts names rather than distinct objects, so a resource added under two names counts twice
    // in the closing log line.
    ++_resourceCount;
}

JexBase* ResourceManager::find(const UString& name, bool bMustExist) {
    auto found = _resources.find(name);
    if (found != _resources.end()) return found->second;
    // Without bMustExist a missing name is an ordinary answer, and the caller has to test for
    // null.
    if (bMustExist) JEX_ERROR(formatString("Could not find resource '%s'.", name.c_str()));
    return nullptr;
}

void ResourceManager::refuseClass(const UString& name, const JexBase& resource) {
    JEX_ERROR(formatString("The resource '%s' is a %s, which its user cannot take.", name.c_str(),
                           resource.getClass()->name.c_str()));
}

UString ResourceManager::nameOf(uintptr_t key) const {
    // The key is only compared and never turned back into a pointer, so the lookup does not touch
    // the resource itself.
    auto found = _names.find(key);
    return found == _names.end() ? UString() : found->second;
}

void ResourceManager::dump() const {
    Console* console = JEX->_console.get();
    for (const auto& entry : _resources) console->print("ResourceManager: %s", entry.first.c_str());
}
