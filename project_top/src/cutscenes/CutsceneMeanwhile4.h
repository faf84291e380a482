#pragma once

#include "cutscenes/ContextCutscene.h"

class PropYolkStar;

// Meanwhile at the yolk star, before the last star system: the camera
// drifts onto the finished star with its bobbing grand-opening sign, and the
// narrator urges the hero to hurry.
class CutsceneMeanwhile4 : public ContextCutscene {
public:
    CutsceneMeanwhile4();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropYolkStar> _star{this};
    ObjectRefTo<Renderable> _sign{this};
};
