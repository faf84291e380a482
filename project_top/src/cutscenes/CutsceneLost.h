#pragma once

#include "anim/InterpolatedValue.h"
#include "cutscenes/ContextCutscene.h"
#include "game/BezierPath.h"

class PropSpaceship;

// The scene after the third star system: the ship loops round a confusing
// signpost, in and out of the view, until it admits that it is lost.
class CutsceneLost : public ContextCutscene {
public:
    CutsceneLost();
    void tickContents(double t, double dt) override;

    BezierPath _path;
    Renderable* _sign = nullptr;
    PropSpaceship* _ship = nullptr;
    // The ship's place along the path, 0 to 1 of its length.
    InterpolatedValue _progress;

private:
    void thrust(float target);
    void moveTo(float target, float rate);
};
