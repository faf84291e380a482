#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "core/Jex.h"
#include "cutscenes/ContextCutscene.h"

// Plays a story scene as the overlay stack would, with a fixed step and the
// cosmetic random numbers seeded, and collects its action log: one line per
// action, "<scene time> <action>". The engine's frame length is set to the
// step for each frame, and the longest frame a context takes is raised to
// the step, so that long steps that cross several actions can be played.
class SceneRunner {
public:
    SceneRunner(Jex& engine, double step, unsigned seed) : _engine(engine), _step(step) {
        std::srand(seed);
        _savedMaxFrame = engine.maxFrameDuration;
        engine.maxFrameDuration = std::max(engine.maxFrameDuration, step);
    }
    ~SceneRunner() { _engine.maxFrameDuration = _savedMaxFrame; }
    SceneRunner(const SceneRunner&) = delete;
    SceneRunner& operator=(const SceneRunner&) = delete;

    // Activates the scene and logs its actions from now on.
    void start(ContextCutscene& scene) {
        scene._actionLog = &log;
        scene.onActivate(true);
    }

    // One frame of the fixed step.
    void frame(ContextCutscene& scene) {
        _engine._frameTimer._prevTick = 0.0;
        _engine._frameTimer._lastTick = _step;
        scene.update(0.0, _step);
    }

    // Frames until the scene finishes or its clock passes the limit.
    void playUntilDone(ContextCutscene& scene, double limit) {
        start(scene);
        while (!scene.bFinished && scene._time < limit) frame(scene);
    }

    // Frames until the scene's clock reaches the time.
    void playTo(ContextCutscene& scene, double time) {
        while (!scene.bFinished && scene._time + 1e-9 < time) frame(scene);
    }

    // The log, one action a line.
    std::string text() const {
        std::string all;
        for (const std::string& line : log) all += line + "\n";
        return all;
    }

    std::vector<std::string> log;

private:
    Jex& _engine;
    double _step;
    double _savedMaxFrame;
};
