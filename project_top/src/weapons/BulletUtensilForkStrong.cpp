/*
 * Reuses the plain fork's flight and launch. The base constructor runs first, so the damage and
 * skin set here replace its values.
 */
#include "weapons/BulletUtensilForkStrong.h"

#include "files/Resources.h"
#include "gfx/Skin.h"

JEX_REGISTER_CLASS_BY_HASH(BulletUtensilForkStrong, 0x7d826f8cu, BulletUtensilFork, Creation::SENT);

BulletUtensilForkStrong::BulletUtensilForkStrong() {
    damageAmount = 450;
    skin = findResource<Skin>("bulletFork:1");
    updateVisuals();
}
