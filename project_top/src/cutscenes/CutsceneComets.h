#pragma once

#include "cutscenes/ContextCutscene.h"

class PropSpaceship;

// The scene after the fourth star system: four comets overtake the ship and
// send it spinning; the narrator tells the doubtful pilot that comets can
// pull a ship along, and the ship flies off to try it.
class CutsceneComets : public ContextCutscene {
public:
    CutsceneComets();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void thrust(float target);
    void comets();
};
