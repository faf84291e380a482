/*
 * Gives the client section the current role if it is a client with local player index 0, otherwise
 * null.
 */
#include "world/ClientSoundScope.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

namespace {

NetRole* playingRole() {
    NetRole* role = JexNetwork::currentRole();
    return role && !role->isServer && role->localPlayerIndex == 0 ? role : nullptr;
}

}  // namespace

ClientSoundScope::ClientSoundScope() : _section(RoleSection::CLIENT_SECTION, playingRole()) {}
