#pragma once

#include "audio/SoundChannel.h"
#include "cutscenes/ContextCutscene.h"

class PropSaucer;
class PropYolkStar;

// Meanwhile, after the second star system: a pizza saucer rings at the yolk
// star under construction, announces a pizza topped with chicken, sees the
// star's eye glow and its beams gather, flees too late and is blown up.
class CutsceneMeanwhile1 : public ContextCutscene {
public:
    CutsceneMeanwhile1();
    // Stops the beam hum, which plays only while the beams stand.
    ~CutsceneMeanwhile1() override;
    void tickContents(double t, double dt) override;

    SoundChannel _beamHum;
    // Holds the saucer and the beams, which go together.
    ObjectRefTo<JexBase> _actionLayer{this};
    ObjectRefTo<PropYolkStar> _star{this};
    ObjectRefTo<PropSaucer> _saucer{this};
    ObjectRefTo<Renderable> _sign{this};

private:
    // A beam from the star's position plus the offset to the focus point
    // (none without the star or the action layer), and the hum's pitch.
    void beam(float dx, float dy, float pitch);
    // A bubble of the saucer, mirrored to its left, with a beep.
    void saucerSays(int textNumber, double duration);
    // The star's eye; nothing without the star.
    void moveEye(float x, float y);
    void setEyeGlow(float glow);
    void moveSaucer(const Vec3& from, const Vec3& to, float u, unsigned curve);
    void blowUpSaucer();
};
