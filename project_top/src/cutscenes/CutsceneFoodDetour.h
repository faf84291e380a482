#pragma once

#include "anim/InterpolatedValue.h"
#include "cutscenes/ContextCutscene.h"
#include "game/BezierPath.h"

class PropSpaceship;

// The scene after the first star system: the ship stops at a road sign that
// points to food and darts off after it, is called back, skids round and
// returns, argues about lunch and flies on.
class CutsceneFoodDetour : public ContextCutscene {
public:
    CutsceneFoodDetour();
    void tickContents(double t, double dt) override;

    // The ship's flight: out past the sign to the right, round a loop and
    // back, then up and away.
    BezierPath _path;
    Renderable* _roadSign = nullptr;
    PropSpaceship* _ship = nullptr;
    // The ship's place along the path, 0 to 1 of its length.
    InterpolatedValue _progress;

private:
    void moveTo(float target, float rate);
    // The exhaust eases to the target at the ship's own rate.
    void thrust(float target);
};
