#pragma once

#include "world/GameObject.h"

// A game object that belongs to one player's ship and moves with it: a child
// of the ship's attachment container, which the ship ticks, draws around its
// body and releases when it leaves play. The ship is the owner's ship.
class ShipAttachment : public GameObject {
    JEX_DECLARE_CLASS()

public:
    // The base's construct call: sets the owner on every peer.
    void construct(PlayerInfo* owner);
    void local_construct(PlayerInfo* owner);

    // Drawn before the ship's body instead of after it.
    bool _bDrawBehind = false;
    // While a live attachment with this flag is on the ship, the ship is
    // invincible.
    bool _bGrantsInvincibility = false;
};
