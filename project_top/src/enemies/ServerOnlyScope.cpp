/*
 * Clears the server role's client-execution flag on construction and puts the saved value back on
 * destruction, so scopes can nest.
 */
#include "enemies/ServerOnlyScope.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

ServerOnlyScope::ServerOnlyScope() {
    NetRole* role = JexNetwork::currentRole();
    if (!role || !role->isServer) return;
    _role = role;
    _savedExecutesOnClient = role->bExecutesOnClient;
    role->bExecutesOnClient = false;
}

ServerOnlyScope::~ServerOnlyScope() {
    if (_role) _role->bExecutesOnClient = _savedExecutesOnClient;
}
