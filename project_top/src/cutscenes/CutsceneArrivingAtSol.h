#pragma once

#include "cutscenes/ContextCutscene.h"

class PropSpaceship;

// The homecoming before the last star system: the ship glides in from the
// right and slows down at the edge of the Solar System, and the camera pans
// past it towards Saturn and the Sun while the narrator is glad to be home.
class CutsceneArrivingAtSol : public ContextCutscene {
public:
    CutsceneArrivingAtSol();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropSpaceship> _ship{this};
};
