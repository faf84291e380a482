#pragma once

#include "weapons/BulletBeam.h"

// The Lightning Frier's beam: lightning damage, crackling sounds, a bolt
// that writhes while locked and white flares at both ends.
class BulletLightning : public BulletBeam {
    JEX_DECLARE_CLASS()

public:
    BulletLightning();
};
