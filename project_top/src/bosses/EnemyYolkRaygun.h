#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"

// One of the ray guns that hang beneath the yolk star. It slides to a random
// place on its own stretch, charges, fires a yolk beam straight down,
// pauses and moves on, for as long as the star holds it. It has no health:
// shots do it no harm, and it goes with the star.
class EnemyYolkRaygun : public Enemy {
    JEX_DECLARE_CLASS()

public:
    enum RaygunState {
        STATE_WAITING = 0,
        STATE_MOVING = 1,
        STATE_CHARGING = 2,
        STATE_FIRING = 3,
        STATE_PAUSING = 4,
    };

    static constexpr double CHARGE_SECONDS = 1.0;
    static constexpr double PAUSE_SECONDS = 1.5;
    // Height of the gun's path in the star's frame, and how far below the
    // gun the beam starts.
    static constexpr float RAIL_Y = 150.0f;
    static constexpr float BEAM_DROP = 120.0f;

    // The skin.
    EnemyYolkRaygun();

    // Moves at twice the steps' rate along a sagging line; on the server an
    // arrival starts the charge.
    void tick(double t, double dt) override;
    // The enemy's state, the state machine, then the stretch.
    void serializeState(Packet& packet) override;
    // The cycle: move, charge, fire, pause.
    void local_onStateChange() override;
    // The yolk beam, straight down from below (x, y, z).
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operation: runs here and on every peer.
    void construct(float xMin, float xMax);
    void local_construct(float xMin, float xMax);

    // How far below its path a gun at x hangs.
    static float sagAt(float x);
    // A place on the stretch [xMin, xMax] from a shared draw in
    // [0, xMax - xMin], whose top the float rounding can reach.
    static float placeOnStretch(float xMin, float draw) { return xMin + draw; }
    // Seconds from construction to the first move, from a shared draw in
    // [0, 1].
    static double firstMoveDelay(float draw) { return 7.0 + double(draw); }

    float _movementXmin = 0.0f;
    float _movementXmax = 0.0f;

private:
    void moveToNewPlace();
    void chargeWhenArrived();
};
