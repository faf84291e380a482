#pragma once

#include <cstdint>

#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "enemies/Enemy.h"
#include "gfx/Renderable.h"

// The mother-hen ship: it glides into the upper half of the view, roams
// between random points and fires a ring of purple bolts every 2 s. It is
// beaten in nine stages; each spent stage cracks its shell, makes the
// overlay on it more opaque and adds a bolt to its rings. The last one
// clears every enemy shot from the field and bursts the ship in a splat.
class BossMotherHen : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int STAGES = 9;
    // The overlay table runs on past the last stage.
    static constexpr int OVERLAY_STAGES = 14;
    static constexpr int BOLT_SPEED = 256;
    // A stage from a peer: one outside the table fails the message.
    using StageArg = CallArg::Index<STAGES>;

    // Attack rhythm, masks, points, drop, the body's and the overlay's skins.
    BossMotherHen();
    ~BossMotherHen() override;

    // Moves; on the server a finished path is followed by the next roaming
    // one; then the enemy's tick runs the attack timer.
    void tick(double t, double dt) override;
    // The body, then the overlay on top.
    void draw() override;
    // The enemy's state, then the stage; a stage out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Joins the enemies, then the overlay shows the stage.
    void netPostReplicate() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    // A spent stage before the last starts the next; the last one kills.
    void local_die(GameObject* fromObject) override;
    // A ring of one bolt per stage reached, turned by a shared random angle.
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operations: each runs here and on every peer.
    void construct();
    void setStage(int stage);
    void local_construct();
    void local_setStage(int stage);

    // 1000 x stage + 500.
    static int healthForStage(int stage);
    // The overlay's alpha byte for a stage: 32 more per stage, at most 255.
    static int overlayAlpha(int stage);
    // Bolt i of a ring of n turned by offset.
    static float boltHeading(float offset, int i, int n);
    // The next roaming target from two draws in [0, 1): anywhere in
    // [-300, 300) x [0, 200).
    static Vec3 roamTarget(float r1, float r2);

    double _lastCrackTime = 0.0;
    int32_t _bossStage = 0;
    Renderable _overlaySprite;

private:
    void roamOnServer();
    void showStage();
    void burst();
};
