#pragma once

#include "cutscenes/ContextCutscene.h"

class PropSpaceship;
class Renderable;

// The second opening scene: the hero cruises past the sun dreaming of lunch,
// two eggs fly at the viewer and one splats on the screen, a flash behind
// the sun sends him to look, and he turns and leaves.
class CutsceneIntro2 : public ContextCutscene {
public:
    CutsceneIntro2();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropSpaceship> _ship{this};
    ObjectRefTo<Renderable> _firstEgg{this};
    ObjectRefTo<Renderable> _secondEgg{this};

private:
    void flyEggs(double t, double dt);
    void splatEgg();
};
