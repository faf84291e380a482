#pragma once

#include <cstdint>

#include "anim/InterpolatedValue.h"
#include "enemies/Enemy.h"

// A chicken hanging under a bunch of balloons. Each time its health runs out
// a balloon pops (the last one deflates) and its health is restored; with no
// balloon left it drops out of its formation and falls off the bottom of the
// screen, and only then can it be killed for its points and drops. It sways
// while it hangs, spins while it falls and drops eggs like a chicken, more
// often.
class ChickenBalloon : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Stages 0 to 4 hang, stage 5 falls; a starting stage is below this.
    static constexpr int MAXSTAGE = 5;

    ChickenBalloon();

    void tick(double t, double dt) override;
    // The enemy's state, the stage and the sway. A stage outside 0 to 5 or a
    // sway that is not a finite number fails the packet.
    void serializeState(Packet& packet) override;
    // Attack timing, points and the stage's picture.
    void netPostReplicate() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    // A real death only while falling or for a blow far beyond the health;
    // otherwise the next balloon goes.
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operations: each runs here and on every peer.
    void construct(int startingStage);
    void setStage(int stage);

    // The pitch bound of the pop at a hanging stage below the last: each pop
    // sounds higher.
    static float popPitch(int stage);

    void local_construct(int startingStage);
    void local_setStage(int stage);
    void updateSkin();

    int32_t _enemyStage = 0;
    float _swingAngle = 0.0f;
    double _lastPluckTime = 0.0;
    InterpolatedValue _hitBounce{2, 4.0f, true, false};

private:
    void startFall();
    void loseBalloon();
};
