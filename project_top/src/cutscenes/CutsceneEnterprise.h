#pragma once

#include "cutscenes/ContextCutscene.h"
#include "world/BezierPath.h"

class PropSpaceship;

// The scene after the seventh star system: the ship overtakes a big drifting
// starship at full throttle, whose crew argue about speeding up until their
// engine dies.
class CutsceneEnterprise : public ContextCutscene {
public:
    CutsceneEnterprise();
    void tickContents(double t, double dt) override;
    // A bubble of a crew member at an offset from the starship's resting
    // point; a negative x puts it on the left, growing leftward.
    void crewBubble(const UString& text, double duration, float x, float y, float z);

    BezierPath _path;
    ObjectRefTo<Renderable> _starship{this};
    ObjectRefTo<PropSpaceship> _ship{this};
};
