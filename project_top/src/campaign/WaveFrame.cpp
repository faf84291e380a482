/*
 * Gives wave builders their view measures and makes animation steps, titles and zones for them. A
 * step is configured, then announced, and only then handed back to be appended to an enemy's
 * motion.
 */
#include "campaign/WaveFrame.h"

#include "campaign/GameController.h"
#include "core/Jex.h"
#include "enemies/Enemy.h"
#include "gfx/Camera.h"
#include "language/Language.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

// The current role is dereferenced here, so one must exist before a frame is made. Each measure is
// cut to an integer on its own and does not follow later camera changes.
WaveFrame::WaveFrame(GameController& controller)
    : fovWidth(int(Camera::fovWidth())),
      fovHeight(int(Camera::fovHeight())),
      W(int(Camera::halfWidth())),
      H(int(Camera::halfHeight())),
      F(int(Camera::quarterWidth())),
      _controller(controller),
      _role(*JexNetwork::currentRole()) {}

AnimatorPath* WaveFrame::path(float speed, bool bTimeBased) const {
    auto* step = ReplicatedSpawn::make<AnimatorPath>();
    step->setSpeed(speed, bTimeBased);
    return ReplicatedSpawn::announce(step);
}

AnimatorMoveTo* WaveFrame::moveTo(float speed, bool bTimeBased, float x, float y) const {
    auto* step = ReplicatedSpawn::make<AnimatorMoveTo>();
    step->setTarget(speed, bTimeBased, x, y, 0.0f);
    return ReplicatedSpawn::announce(step);
}

void WaveFrame::joinFormation(Enemy& enemy, AnimatorPath* path) {
    path->_alphaEnd = 1.0f;
    addStep(enemy, path);
}

void WaveFrame::addStep(Enemy& enemy, JexBase* step) {
    enemy._motion->netAddChild(step);
}

void WaveFrame::title(Messenger line, int textID) const {
    _controller.setMessage(line, textID, UString(), 3.0f);
}

void WaveFrame::waveTitle(Messenger line) const {
    const char* format = JEX->_language->getText(TEXT_WAVEX);
    // Passes text ID 0 with a finished string, where title passes an ID with an empty string.
    _controller.setMessage(line, 0, formatString(format, _controller.wave), 3.0f);
}

void WaveFrame::zone(float x, float y, float radius, bool bSafe) const {
    _controller.createZone(Vec3(x, y, 0.0f), radius, bSafe);
}
