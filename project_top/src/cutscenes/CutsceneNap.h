#pragma once

#include "anim/InterpolatedValue.h"
#include "cutscenes/ContextCutscene.h"
#include "world/BezierPath.h"

class PropSpaceship;

// The scene after the tenth star system: the ship skids to a stop by a
// turning asteroid, rocks, dozes off, is shouted awake and skids away.
class CutsceneNap : public ContextCutscene {
public:
    CutsceneNap();
    void tickContents(double t, double dt) override;

    BezierPath _path;
    ObjectRefTo<Renderable> _asteroid{this};
    ObjectRefTo<PropSpaceship> _ship{this};
    // The ship's place along the path, 0 to 1 of its length.
    InterpolatedValue _progress;
    // Radians added to the path's heading: the ship rocking.
    InterpolatedValue _tilt;

private:
    void thrust(float target);
    void moveTo(float target, float rate);
    void tiltTo(float target, float rate);
};
