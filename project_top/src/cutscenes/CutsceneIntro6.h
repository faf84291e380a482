#pragma once

#include "audio/SoundChannel.h"
#include "cutscenes/ContextCutscene.h"

class EffectBlackHole;
class PropSpaceship;

// The last scene before the first star system: the ship tumbles out of a
// black hole at the far side of the galaxy, is reminded of its task, speeds
// off the wrong way and races back.
class CutsceneIntro6 : public ContextCutscene {
public:
    CutsceneIntro6();
    // Stops the hole sound, which is only faded out by the script.
    ~CutsceneIntro6() override;
    void tickContents(double t, double dt) override;

    SoundChannel _holeSound;
    ObjectRefTo<EffectBlackHole> _blackHole{this};
    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void moveShip(const Vec3& from, const Vec3& to, float u, unsigned curve);
};
