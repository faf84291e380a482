/*
 * Creates up to three particle effects at one point and keeps none of them, so the function passed
 * in has to take over each object it is handed.
 */
#include "effects/ShipExplosion.h"

#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "particles/Explosion.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "shell/EffectDetail.h"

void ShipExplosion::make(const Vec3& at, const std::function<void(JexBase*)>& add) {
    if (EffectDetail::isSetHigh()) {
        add(new Smoke(15, at.x, at.y, at.z, 50.0f, 150.0f, 0.0f, kTwoPi, 1.0 / 0.5, 1.0 / 0.33,
                      2.0f, 4.0f, kWhite));
        add(new SparkBurst(20, at.x, at.y, at.z, 150.0f, 300.0f, 0.0f, kTwoPi, UColor(0, 0, 0, 0),
                           1.0 / 0.5, 2.0f));
    }
    // Outside the detail check, so the lowest setting still shows this piece.
    add(new Explosion(10, at.x, at.y, at.z, 10.0f, 100.0f, 0.0f, kTwoPi, 1.0 / 0.6, 1.0 / 0.4, 3.0f,
                      4.0f, kWhite));
}
