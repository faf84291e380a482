#pragma once

#include <algorithm>

#include "core/JexBase.h"
#include "net/NetRole.h"

// The deepest that any of the role's registered objects lies below the top
// of its tree, through parents and holders: what the depth bound on a peer's
// messages limits.
inline int deepestOf(const NetRole& role) {
    int deepest = 0;
    for (const auto& entry : role.objectMap) {
        int depth = 0;
        for (const JexBase* o = entry.second; o->_parent || o->holder(); ++depth)
            o = o->_parent ? static_cast<const JexBase*>(o->_parent) : o->holder();
        deepest = std::max(deepest, depth);
    }
    return deepest;
}
