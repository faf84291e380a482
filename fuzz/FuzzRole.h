#pragma once

// Engine and role set-up shared by the fuzz targets that run messages on a
// network role. Every input starts from the same process state, so that a
// saved input reproduces when it runs alone.
#include <cstdio>
#include <cstdlib>

#include "core/Jex.h"
#include "core/ObjectListNode.h"
#include "core/RuntimeClassManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/InstalledService.h"

// The seed of the process-wide random generator at the start of every input:
// it draws host UIDs and a new role's first object UID.
constexpr unsigned kFuzzRandomSeed = 1;

// Makes the engine, its network holder and the class index on the first input
// and keeps them for the whole run; seeds the process-wide random generator.
// Returns the number of live engine objects, for destroyRole.
inline int startFuzzInput() {
    static Jex engine;
    JEX = &engine;
    // The network holder is an engine object itself, so it comes after JEX.
    static JexNetwork network;
    static InstalledService installed(engine._network, network);
    if (RuntimeClassManager::getInstance()->classArray.empty()) {
        RuntimeClassManager::getInstance()->buildIndex();
    }
    std::srand(kFuzzRandomSeed);
    return engine._allObjects.countChildren();
}

// The role goes with its tree and every object that its messages made; an
// engine object left behind would reach the next input, so it stops the run.
inline void destroyRole(NetRole* role, int objectsAtStart) {
    delete role;
    const int left = JEX->_allObjects.countChildren() - objectsAtStart;
    if (left == 0) return;
    std::fprintf(stderr, "The destroyed role left %d engine objects behind:", left);
    // The newest objects are the last of the list.
    BasicLink* node = JEX->_allObjects._lastChild;
    for (int i = 0; i < left && node; ++i, node = node->_prev) {
        const JexBase* object = static_cast<ObjectListNode*>(node)->owner;
        std::fprintf(stderr, " %s", object->getClass()->name.c_str());
    }
    std::fprintf(stderr, "\n");
    std::abort();
}
