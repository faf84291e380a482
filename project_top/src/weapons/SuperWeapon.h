#pragma once

#include "world/GameObject.h"

// The launcher of a player's missiles, one per ship. The ship holds it
// outside the object tree, ticks it and never draws it. On the server it
// turns a press of the owner's alternative fire button into a launch: while
// the ship is in play (an overheated blaster does not matter) and the player
// has a missile left, one missile is spent and the fire call, which every
// peer runs, launches from the ship's position. The launcher keeps no count
// of its own; the base launches nothing.
class SuperWeapon : public GameObject {
    JEX_DECLARE_CLASS()

public:
    // The engine tick, then on the server the button.
    void tick(double t, double dt) override;
    // The fire call's body: the projectile at the point; none in the base.
    virtual void local_fire(float x, float y, float z) {}

    // Replicated operations: each runs here and on every peer.
    void construct(PlayerInfo* owner);
    void fire(Vec3 origin);

    void local_construct(PlayerInfo* owner);
    void local_fireAt(Vec3 origin);

private:
    void watchButton();
};
