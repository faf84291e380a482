#pragma once

#include "audio/SoundChannel.h"
#include "cutscenes/ContextCutscene.h"

class PropFryingPan;
class PropSpaceship;
class PropYolkBeam;
class PropYolkStar;
class Renderable;

// The first scene before the first star system: the station charges and
// fires five beams, the hero shields himself with a frying pan, and the
// thick beam pushes him into a black hole that swallows him.
class CutsceneIntro4 : public ContextCutscene {
public:
    CutsceneIntro4();
    // Stops the beam sound, also when the scene is skipped before its end.
    ~CutsceneIntro4() override;
    void tickContents(double t, double dt) override;

    SoundChannel _beamSound;
    ObjectRefTo<PropYolkStar> _yolkStar{this};
    ObjectRefTo<Renderable> _sign{this};
    ObjectRefTo<PropFryingPan> _fryingPan{this};
    ObjectRefTo<PropYolkBeam> _shieldBeam{this};
    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void chargeBeam(float dx, float dy, float pitch);
    // Puts the pan, and the shield beam's end, at the offset from the ship.
    void placePan(const Vec3& offset);
    void pushBack(double t);
};
