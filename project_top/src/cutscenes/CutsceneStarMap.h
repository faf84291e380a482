#pragma once

#include "anim/InterpolatedValue.h"
#include "cutscenes/CutsceneGalaxy.h"

class PropLadder;
class PropSpaceship;

// The map between two star systems: markers on the twelve systems, the names
// of those visited and of the goal, the route flown so far as a ladder and
// the ship flying on to the next system; then the screen fades out.
class CutsceneStarMap : public CutsceneGalaxy {
public:
    enum { STATE_WAIT, STATE_FLY, STATE_FADE, STATE_DONE };
    // Seconds of each state before the next one.
    static constexpr double WAIT_TIME = 4.0;
    static constexpr double FLIGHT_TIME = 10.0;
    static constexpr double FADE_TIME = 2.0;

    // cleared is the star system just cleared (1 to 11), music the scene's
    // track, made current when the scene becomes current.
    CutsceneStarMap(int cleared, SoundStream* music);
    void tickContents(double t, double dt) override;
    void onStateChange() override;

    InterpolatedValue _routeProgress;
    ObjectRefTo<PropLadder> _ladder{this};
    ObjectRefTo<PropSpaceship> _ship{this};

private:
    void addLabel(int system);
};
