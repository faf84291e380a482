#pragma once

#include "weapons/BulletBeam.h"

// The Plasma Rifle's beam: plasma damage (the neutron bit), humming sounds,
// a straight beam that turns noisy while locked, and pink flares.
class BulletPlasma : public BulletBeam {
    JEX_DECLARE_CLASS()

public:
    BulletPlasma();
};
