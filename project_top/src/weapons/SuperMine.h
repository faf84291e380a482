#pragma once

#include "world/GameObject.h"

// The mine the launcher lays instead of a missile once the player has
// unlocked it: it stays where it was laid and blows up one second later with
// the missile's blast (every enemy takes 10000 damage, every enemy shot
// goes). Only the server counts the fuse down; clients show a flare on it.
class SuperMine : public GameObject {
    JEX_DECLARE_CLASS()

public:
    static constexpr double FUSE_TIME = 1.0;

    // On the server the fuse, then the children (the flare).
    void tick(double t, double dt) override;

    // Replicated operations: each runs here and on every peer.
    void construct(PlayerInfo* owner, Vec3 position);
    void explode();

    // Placed, one more missile used in the wave's statistics; on clients the
    // flare and the sound.
    void local_construct(PlayerInfo* owner, Vec3 layPosition);
    // The blast; its ring, shake and sound on clients.
    void local_explode();

    // Seconds until the blast; only the server counts it down.
    double _fuseTime = FUSE_TIME;
};
