#pragma once

#include "net/JexNetwork.h"
#include "net/NetRole.h"

// Runs code with one of the current role's side flags cleared, so that the
// calls made in it count as made by the other side alone; the flag comes back
// afterwards.
template <class F>
void withFlagCleared(bool NetRole::*flag, F code) {
    NetRole* role = JexNetwork::currentRole();
    const bool saved = role->*flag;
    role->*flag = false;
    code();
    role->*flag = saved;
}
