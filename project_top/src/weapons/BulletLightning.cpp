/*
 * Makes the shared beam a lightning one by handing makeKind() sounds, flare skin and an effect
 * factory that is called on clients only.
 */
#include "weapons/BulletLightning.h"

#include "effects/EffectLightning.h"
#include "gfx/Colours.h"

JEX_REGISTER_CLASS_HASHED(BulletLightning, BulletBeam, Creation::SENT);

BulletLightning::BulletLightning() {
    damageType = DAMAGE_LIGHTNING;
    damageAmount = 10;
    makeKind(
        "lightningMiss", "lightningHit", []() -> EffectBeamBase* { return new EffectLightning; },
        "flareSmall:1", kWhite);
}
