#pragma once

#include "enemies/BulletZigZag.h"

// The bosses' purple energy bolt: the same straight flight as the saucer's
// shot, with its own picture.
class BulletPurpleBolt : public BulletZigZag {
    JEX_DECLARE_CLASS()

public:
    BulletPurpleBolt();
};
