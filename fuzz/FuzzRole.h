#pragma once

// Engine and role set-up shared by the fuzz targets that run messages on a
// network role.
#include <vector>

#include "core/Jex.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

// The engine, its network holder and the class index, made on the first input
// and kept for the whole run.
inline void startFuzzEngine() {
    static Jex engine;
    JEX = &engine;
    // The network holder is an engine object itself, so it comes after JEX.
    static JexNetwork network;
    engine._network = &network;
    if (RuntimeClassManager::getInstance()->classArray.empty()) {
        RuntimeClassManager::getInstance()->buildIndex();
    }
}

// Spawned objects that no message attached to the tree belong to nobody;
// they and the tree go with the role.
inline void destroyRole(NetRole* role) {
    THEROLE = nullptr;
    std::vector<JexBase*> orphans;
    for (const auto& entry : role->objectMap) {
        if (!entry.second->_parent) orphans.push_back(entry.second);
        entry.second->objectUID = -1;
    }
    role->objectMap.clear();
    for (JexBase* orphan : orphans) delete orphan;
    delete role;
}
