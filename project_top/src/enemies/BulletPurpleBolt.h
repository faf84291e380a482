#pragma once

#include "enemies/BulletZigZag.h"

// The bosses' purple energy bolt: the saucer bolt's flight and hit test
// with its own picture.
class BulletPurpleBolt : public BulletZigZag {
    JEX_DECLARE_CLASS()

public:
    BulletPurpleBolt();
};
