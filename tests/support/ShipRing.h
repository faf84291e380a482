#pragma once

#include "players/InvincibilityRing.h"
#include "players/PlayerObject.h"

// Keeps the invincibility ring that a ship's spawn gave it for the seconds
// from now, on the role whose copy of the ship this is; false when the ship
// wears no ring. Enemies and their shots still strike the ship and break on
// it, but it takes no damage, and, as in the seconds after any spawn, it
// makes no ram scan of its own.
inline bool holdInvincibility(PlayerObject& ship, double seconds) {
    JexBase* attachments = ship._attachments.get();
    if (!attachments) return false;
    for (BasicLink* node = attachments->_firstChild; node; node = node->_next) {
        if (auto* ring = dynamic_cast<InvincibilityRing*>(node)) {
            ring->_invincibilityTime = seconds;
            return true;
        }
    }
    return false;
}
