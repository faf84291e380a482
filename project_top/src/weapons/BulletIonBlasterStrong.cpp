/*
 * Replaces reach, damage and skin after the base constructor, then calls updateVisuals() again
 * because the skin changed.
 */
#include "weapons/BulletIonBlasterStrong.h"

#include "files/Resources.h"
#include "gfx/Skin.h"

JEX_REGISTER_CLASS_HASHED(BulletIonBlasterStrong, BulletIonBlaster, Creation::SENT);

BulletIonBlasterStrong::BulletIonBlasterStrong() {
    _extraRadius = 10.0f;
    damageAmount = 200;
    skin = findResource<Skin>("bulletDefault:1");
    updateVisuals();
}
