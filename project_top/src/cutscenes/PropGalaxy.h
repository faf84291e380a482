#pragma once

#include "core/JexBase.h"

// The picture of the galaxy with coloured twinkles appearing every 0.1 to
// 1 s at random places within 90 % of the screen around its centre. The
// first tick only schedules the first twinkle.
class PropGalaxy : public JexBase {
public:
    PropGalaxy();
    void tick(double t, double dt) override;

    double _nextTwinkle = 0.0;
};
