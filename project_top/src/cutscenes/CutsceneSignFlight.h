#pragma once

#include <vector>

#include "anim/InterpolatedValue.h"
#include "cutscenes/ContextCutscene.h"
#include "world/BezierPath.h"

class PropSpaceship;

// The scenes in which the hero's ship flies along a curved path past a sign
// that bobs in the middle of the view: the scene script moves the ship by
// setting targets of its place along the path, and the ship faces the way
// the path goes. The sign is added after the ship, so it covers the ship.
class CutsceneSignFlight : public ContextCutscene {
public:
    struct PathPoint {
        float x, y, tangentX, tangentY;
    };

    CutsceneSignFlight(const std::vector<PathPoint>& path, const char* signSkin);
    // Bobs the sign, moves the ship along the path, then runs the script.
    void tickContents(double t, double dt) override;
    // The scene's own timed actions, before its children tick.
    virtual void runScript(double t, double dt) = 0;

    BezierPath _path;
    ObjectRefTo<PropSpaceship> _ship{this};
    ObjectRefTo<Renderable> _sign{this};
    // The ship's place along the path, 0 to 1 of its length.
    InterpolatedValue _progress;

protected:
    // The exhaust eases to the target at the ship's own rate.
    void thrust(float target);
    // A rate of 0 keeps the rate of the move before.
    void moveTo(float target, float rate);
};
