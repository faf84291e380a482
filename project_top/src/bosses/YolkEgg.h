#pragma once

#include <cstdint>

#include "core/UColor.h"
#include "enemies/Enemy.h"
#include "gfx/Renderable.h"

// The huge fried egg that the yolk star releases when it breaks: it falls
// through the whole view and then wanders between random points until it is
// shot down. It never attacks. On client copies the white shrinks with the
// damage, the yolk loses its green, the egg spins faster the more it is
// hurt and wobbles after every hit.
class YolkEgg : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int32_t INITIAL_HEALTH = 200000;

    // Points, the white's and the yolk's skins.
    YolkEgg();
    ~YolkEgg() override;

    // Moves; on the server a finished path is followed by the next wandering
    // one; client copies wobble, shrink, tint and spin.
    void tick(double t, double dt) override;
    // The yolk, then the white over it.
    void draw() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;

    // Replicated operation: runs here and on every peer.
    void construct();
    void local_construct();

    // 0 undamaged to 1 at no health.
    float damageFraction() const;
    // The white's size at a damage fraction: 2 undamaged, 1 at no health.
    static float whiteSize(float f);
    // The yolk's tint at a damage fraction: white, losing its green.
    static UColor yolkTint(float f);
    // The spin after one frame's nudge for the output heading, within
    // 2 pi f either way.
    static float nudgedSpin(float spin, float heading, float f);
    // The next wandering target from two draws in [0, 1): anywhere in
    // [-350, 350) x [-250, 250).
    static Vec3 wanderTarget(float r1, float r2);

    int32_t _initialHealth = INITIAL_HEALTH;
    double _lastBubbleTime = 0.0;
    float _spin = 0.0f;
    float _hitWobble = 0.0f;
    Renderable _yolkSprite;

private:
    void wanderOnServer();
    void animateOnClient(double t, double dt);
};
