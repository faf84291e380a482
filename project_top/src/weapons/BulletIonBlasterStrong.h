#pragma once

#include "weapons/BulletIonBlaster.h"

// The strong ion shot: double damage and a wider reach, otherwise the
// ordinary shot.
class BulletIonBlasterStrong : public BulletIonBlaster {
    JEX_DECLARE_CLASS()

public:
    BulletIonBlasterStrong();
};
