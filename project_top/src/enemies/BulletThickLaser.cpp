/*
 * Changes the look of the vulcan bullet and adds a flare to its impact; the flight is inherited.
 */
#include "enemies/BulletThickLaser.h"

#include "net/RoleSection.h"
#include "particles/Flare.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(BulletThickLaser, BulletVulcan, Creation::SENT);

BulletThickLaser::BulletThickLaser() {
    setSourceSkin("thickLaser:0");
}

void BulletThickLaser::local_impact(HitCircle* areaHit, float x, float y, float z) {
    // Calls Bullet directly, so any impact effect of BulletVulcan itself is left out.
    Bullet::local_impact(areaHit, x, y, z);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->topEffectLayer->addLast(new Flare(x, y, z, UColor(0, 255, 0, 255), 3.0f, 0.75, 0));
}
