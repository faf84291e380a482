/*
 * Keeps registered classes on a linked list, which findByHash walks, and copies them into a
 * name-sorted array for classAt. As long as names are unique, the same set of names gives the same
 * indexes, whatever order the classes registered in.
 */
#include "core/RuntimeClassManager.h"

#include <algorithm>

#include "core/RuntimeClass.h"

RuntimeClassManager* RuntimeClassManager::getInstance() {
    static RuntimeClassManager instance;
    return &instance;
}

void RuntimeClassManager::add(RuntimeClass* runtimeClass) {
    runtimeClass->next = head;
    head = runtimeClass;
}

RuntimeClass* RuntimeClassManager::findByHash(uint32_t hash) const {
    for (RuntimeClass* c = head; c; c = c->next) {
        if (c->hash == hash) return c;
    }
    return nullptr;
}

void RuntimeClassManager::buildIndex() {
    classArray.clear();
    for (RuntimeClass* c = head; c; c = c->next) classArray.push_back(c);
    std::sort(classArray.begin(), classArray.end(),
              [](const RuntimeClass* a, const RuntimeClass* b) { return a->name < b->name; });
    for (size_t i = 0; i < classArray.size(); ++i) {
        // Sorting puts equal names side by side, so comparing neighbours finds every duplicate;
        // the flag stays set on a later build.
        if (i > 0 && classArray[i - 1]->name == classArray[i]->name) bBadClasses = true;
        classArray[i]->index = static_cast<int>(i);
    }
}

RuntimeClass* RuntimeClassManager::classAt(int64_t index) const {
    // The range is checked in 64 bits, before the cast to size_t could change the value.
    if (index < 0 || index >= static_cast<int64_t>(classArray.size())) return nullptr;
    return classArray[static_cast<size_t>(index)];
}
