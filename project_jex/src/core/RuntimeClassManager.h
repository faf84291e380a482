#pragma once

#include <cstdint>
#include <vector>

class RuntimeClass;

// The class registry. Classes join it from static initialisers spread over
// several libraries, so the process-wide instance is created on first use
// rather than being a global of its own. The sorted index is built once,
// explicitly, after every registration has run.
class RuntimeClassManager {
public:
    static RuntimeClassManager* getInstance();

    // Pushes the class onto the front of the registration list.
    void add(RuntimeClass* runtimeClass);

    // The class registered last under this hash; null when there is none.
    RuntimeClass* findByHash(uint32_t hash) const;

    // Sorts every registered class by name (plain byte order) into
    // classArray, sets each class's index to its position and sets
    // bBadClasses when two classes share a name.
    void buildIndex();

    // The class with this network index; null when the index is out of range
    // (or not built yet), so that an index read from outside is checked.
    RuntimeClass* classAt(int64_t index) const;

    bool bBadClasses = false;
    std::vector<RuntimeClass*> classArray;
    RuntimeClass* head = nullptr;
};
