/*
 * Clears one execution flag of a role for the length of a scope, then restores it.
 */
#include "net/RoleSection.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

RoleSection::RoleSection(Side side) : RoleSection(side, JexNetwork::currentRole()) {}

RoleSection::RoleSection(Side side, NetRole* role)
    : _role(role),
      _flag(side == SERVER_SECTION ? &NetRole::bExecutesOnClient : &NetRole::bExecutesOnServer) {
    if (!_role) return;
    _saved = _role->*_flag;
    _role->*_flag = false;
}

RoleSection RoleSection::serverOnly() {
    NetRole* role = JexNetwork::currentRole();
    // A null role gives a closed section, whose runs() is false.
    return RoleSection(SERVER_SECTION, role && role->isServer ? role : nullptr);
}

RoleSection RoleSection::clientOnly() {
    NetRole* role = JexNetwork::currentRole();
    return RoleSection(CLIENT_SECTION, role && !role->isServer ? role : nullptr);
}

RoleSection::~RoleSection() {
    // Puts back the saved value rather than true, so an inner section leaves an outer one's
    // cleared flag cleared.
    if (_role) _role->*_flag = _saved;
}
