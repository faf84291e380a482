#pragma once

#include "core/Vec3.h"

// The clank of shots glancing off an armoured enemy that a hit does not
// kill: one of three ricochet sounds at the hit, at most every half second,
// on the client that plays sound.
class RicochetSound {
public:
    void onHit(const Vec3& at, bool bLethal);

private:
    double _lastTime = 0.0;
};
