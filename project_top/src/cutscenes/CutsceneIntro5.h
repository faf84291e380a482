#pragma once

#include "cutscenes/CutsceneGalaxy.h"

class PropLadder;
class PropSpaceship;
class Renderable;

// The second scene before the first star system: on the galaxy map the
// spinning ship is flung from home to the far end of the route, a bubble
// says where it is, and a ladder grows back toward home with its length as
// a caption.
class CutsceneIntro5 : public CutsceneGalaxy {
public:
    CutsceneIntro5();
    void tickContents(double t, double dt) override;

    // A straight line from the route's start to its end.
    BezierPath _journeyLine;
    ObjectRefTo<PropLadder> _ladder{this};
    ObjectRefTo<Renderable> _ladderTip{this};
    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void growLadder(double t);
    void showYouAreHere();
    void showCaption();
};
