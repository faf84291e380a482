#include "weapons/BulletIonBlasterStrong.h"

JEX_REGISTER_CLASS_HASHED(BulletIonBlasterStrong, BulletIonBlaster,
                          newInstanceOf<BulletIonBlasterStrong, BasicLink>);

BulletIonBlasterStrong::BulletIonBlasterStrong() {
    _extraRadius = 10.0f;
    damageAmount = 200;
    skin = findSkin("bulletDefault:1");
    updateVisuals();
}
