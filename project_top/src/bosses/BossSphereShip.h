#pragma once

#include "core/Vec3.h"
#include "enemies/Enemy.h"

// The mysterious sphere: it glides into the upper half of the view, then
// hops from one random point to the next, and each time it arrives it fires
// four green taper beams in a cross. Client copies spin it as it flies; hits
// ricochet; it dies in magenta smoke, sparks and an explosion.
class BossSphereShip : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int HEALTH = 100000;
    static constexpr int BEAMS = 4;
    // Seconds per hop, and for the entry.
    static constexpr float HOP_SECONDS = 4.0f;

    // Masks, points, drop and skin.
    BossSphereShip();

    // Moves; on the server an arrival fires the cross and starts the next
    // hop; client copies spin.
    void tick(double t, double dt) override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;
    // The cross of four beams from (x, y, z).
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operation: runs here and on every peer.
    void construct();
    void local_construct();

    // The next hop's target from two draws in [0, 1): anywhere in
    // [-300, 300) x [-150, 200).
    static Vec3 hopTarget(float r1, float r2);
    // The heading of beam i of the cross: right, up, left, down.
    static float beamHeading(int i);
    // The spin after one frame's nudge for the output heading, within one
    // turn per second either way.
    static float nudgedSpin(float spin, float heading);

    double _lastRicochetTime = 0.0;
    float _spin = 0.0f;

private:
    void hopOnServer();
    void spinOnClient(double dt);
};
