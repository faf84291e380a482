#include "world/ClientSoundScope.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

ClientSoundScope::ClientSoundScope() {
    NetRole* role = JexNetwork::currentRole();
    if (!role || role->isServer || role->localPlayerIndex != 0) return;
    _role = role;
    _savedExecutesOnServer = role->bExecutesOnServer;
    role->bExecutesOnServer = false;
}

ClientSoundScope::~ClientSoundScope() {
    if (_role) _role->bExecutesOnServer = _savedExecutesOnServer;
}
