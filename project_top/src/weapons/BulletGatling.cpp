/*
 * Sets up a tracer through makeKind() and adds a flare to the base impact. Derived tracers call
 * makeKind() again after this constructor, so their damage and width replace the 50 and 0.5 set
 * here.
 */
#include "weapons/BulletGatling.h"

#include "gfx/Colours.h"
#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "shell/EffectDetail.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(BulletGatling, BulletVulcan, Creation::SENT);

BulletGatling::BulletGatling() {
    damageType = DAMAGE_SHOT;
    _bTrimTail = false;
    setSourceSkin("bulletGatling:1");
    makeKind(50, 0.5f);
}

void BulletGatling::makeKind(int amount, float widthScale) {
    damageAmount = amount;
    _widthScale = widthScale;
}

void BulletGatling::local_impact(HitCircle* areaHit, float x, float y, float z) {
    Bullet::local_impact(areaHit, x, y, z);
    // Low detail drops the flare, not the hit.
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !EffectDetail::isSetHigh()) return;
    playField()->topEffectLayer->addLast(new Flare(x, y, z, kWhite, 1.0f, 6.0, 0));
}
