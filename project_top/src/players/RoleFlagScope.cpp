/*
 * Remembers the role and the flag's old value, so closing restores that same role and nested
 * scopes unwind in order.
 */
#include "players/RoleFlagScope.h"

#include "net/JexNetwork.h"
#include "net/NetRole.h"

RoleFlagScope::RoleFlagScope(Side side)
    : _role(JexNetwork::currentRole()),
      _flag(side == SERVER_SECTION ? &NetRole::bExecutesOnClient : &NetRole::bExecutesOnServer),
      _saved(_role->*_flag) {
    _role->*_flag = false;
}

RoleFlagScope::~RoleFlagScope() {
    _role->*_flag = _saved;
}
