/*
 * Configures the inherited beam as the plasma kind; the effect is passed as a function that builds
 * a new EffectPlasma at each call.
 */
#include "weapons/BulletPlasma.h"

#include "effects/EffectPlasma.h"

JEX_REGISTER_CLASS_HASHED(BulletPlasma, BulletBeam, Creation::SENT);

BulletPlasma::BulletPlasma() {
    damageType = DAMAGE_PLASMA;
    damageAmount = 100;
    makeKind(
        "plasmaMiss", "plasmaHit", []() -> EffectBeamBase* { return new EffectPlasma; },
        "flareSmall:0", UColor(255, 128, 255, 255));
}
