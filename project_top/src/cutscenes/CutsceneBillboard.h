#pragma once

#include "cutscenes/CutsceneSignFlight.h"

// The scene after the sixth star system: the ship swoops to a billboard of
// one of its past adventures, reminisces until the narrator hurries it on,
// and flies away.
class CutsceneBillboard : public CutsceneSignFlight {
public:
    CutsceneBillboard();
    void runScript(double t, double dt) override;
};
