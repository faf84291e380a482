#pragma once

#include "core/Packet.h"
#include "core/Vec3.h"
#include "enemies/EnemyRocket.h"

class PlayerInfo;

// The rocket the game launches: on its first server tick it plots a curve
// from where it stands, leaving along its heading, to a point 100 units
// beyond a randomly chosen player's ship, and flies it at its own speed;
// at the end of the curve it explodes by itself, giving nothing.
class EnemyRocketHoming : public EnemyRocket {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // The enemy's state, then the speed.
    void serializeState(Packet& packet) override;

    // Replicated operation: runs here and on every peer.
    void construct(float speed);
    void local_construct(float speed);

    // Where the rocket aims for the player: the position of the player's
    // ship, or the centre of the screen when there is no player or the
    // player's ship is gone.
    static Vec3 targetOf(const PlayerInfo* player);

    bool _bPathPending = true;
    float _speed = 0.0f;

private:
    void plotPath();
};
