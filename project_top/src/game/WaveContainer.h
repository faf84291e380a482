#pragma once

#include "core/JexBase.h"

// The container of one wave's enemies in the wave layer. It holds its
// members as children and, once its first release delay has passed on the
// server, releases itself on every peer when no member is left, which ends
// the wave. It stands in for the enemy stream that releases its waiting
// members one at a time; until the wave generators fill it, a wave is over
// after the first delay.
class WaveContainer : public JexBase {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;

    // The delay before the first member is released and the range of the
    // delays between members; made once, right after registration.
    void setRelease(double initialDelay, double separationDelayMin, double separationDelayMax);
    void local_setRelease(double initialDelay, double separationDelayMin,
                          double separationDelayMax);

    double _releaseDelay = 0.0;
    double _separationDelayMin = 0.0;
    double _separationDelayMax = 0.0;
};
