#pragma once

#include "cutscenes/CutsceneSignFlight.h"

// The scene after the first star system: the ship stops at a road sign that
// points to food and darts off after it, is called back, skids round and
// returns, argues about lunch and flies on.
class CutsceneFoodDetour : public CutsceneSignFlight {
public:
    CutsceneFoodDetour();
    void runScript(double t, double dt) override;
};
