/*
 * Saves, clears and restores a client role's bExecutesOnServer, so an inner scope hands back the
 * outer one's false; a null role is skipped.
 */
#include "enemies/ClientOnlyScope.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

ClientOnlyScope::ClientOnlyScope() {
    NetRole* role = JexNetwork::currentRole();
    if (!role || role->isServer) return;
    _role = role;
    _savedExecutesOnServer = role->bExecutesOnServer;
    role->bExecutesOnServer = false;
}

ClientOnlyScope::~ClientOnlyScope() {
    if (_role) _role->bExecutesOnServer = _savedExecutesOnServer;
}
