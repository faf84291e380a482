/*
 * Casts the current role's root to PlayRoot, giving null without a role.
 */
#include "world/PlayRoot.h"

#include "core/RootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

PlayRoot* PlayRoot::current() {
    NetRole* role = JexNetwork::currentRole();
    return role ? dynamic_cast<PlayRoot*>(role->root) : nullptr;
}
