#pragma once

#include "cutscenes/ContextCutscene.h"

class PropBoss;
class PropSpaceship;
class PropYolkStar;
class Renderable;

// The last opening scene: behind the sun the hero finds the half-built
// station, the music stops with a scratch and the station's theme starts,
// and the boss chicken rises from the station and flies at the ship.
class CutsceneIntro3 : public ContextCutscene {
public:
    CutsceneIntro3();
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropYolkStar> _yolkStar{this};
    ObjectRefTo<PropBoss> _boss{this};
    ObjectRefTo<Renderable> _sign{this};
    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void moveEye(float x, float y);
    void flyBoss(double t);
};
