/*
 * Runs a ship along a path past a bobbing sign and leaves the timetable to the derived scene. The
 * constructor takes the path and the sign's skin; thrust and moveTo are the script's means of
 * steering. Both do nothing lasting to the ship's position, which is worked out again from the
 * progress on each tick.
 */
#include "cutscenes/CutsceneSignFlight.h"

#include <cmath>

#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "widgets/Starfield.h"

CutsceneSignFlight::CutsceneSignFlight(const std::vector<PathPoint>& path, const char* signSkin)
    : _progress(kCurveSine, 1.0f, true, false) {
    for (const PathPoint& p : path) {
        _path.addPoint(Vec3(p.x, p.y, 0.0f), Vec3(p.tangentX, p.tangentY, 0.0f));
    }
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    addToBubbleLayer(ship);
    auto* sign = new Renderable();
    _sign.set(sign);
    sign->set(findResource<Skin>(signSkin), nullptr, nullptr, nullptr);
    addToBubbleLayer(sign);
}

void CutsceneSignFlight::tickContents(double t, double dt) {
    const Vec3 signAt(0.0f, 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);
    _progress.tick(t, dt);
    if (PropSpaceship* ship = _ship.get()) {
        float heading = 0.0f;
        // One call gives both the place and the direction of the path there, so the heading fits
        // the position.
        const Vec3 shipAt = _path.evaluateNormalized(_progress.value, &heading);
        ship->set(nullptr, &shipAt, nullptr, nullptr);
        ship->setHeading(heading);
    }
    // Runs after the ship is placed, so a new target shows on the next tick, and before the base
    // ticks the children, so that they see the script's changes.
    runScript(t, dt);
    ContextCutscene::tickContents(t, dt);
}

void CutsceneSignFlight::thrust(float target) {
    logAction("thrust %.2f", double(target));
    if (PropSpaceship* ship = _ship.get()) ship->setThrust(target, 0.0f);
}

void CutsceneSignFlight::moveTo(float target, float rate) {
    logAction("ship moves to %.2f", double(target));
    _progress.setTarget(target, rate);
}
