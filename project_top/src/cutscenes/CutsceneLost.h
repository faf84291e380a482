#pragma once

#include "cutscenes/CutsceneSignFlight.h"

// The scene after the third star system: the ship loops round a confusing
// signpost, in and out of the view, until it admits that it is lost.
class CutsceneLost : public CutsceneSignFlight {
public:
    CutsceneLost();
    void runScript(double t, double dt) override;
};
