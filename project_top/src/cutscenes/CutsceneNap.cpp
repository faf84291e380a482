/*
 * Steers a ship along a curved path with two eased values: its place on the path and a tilt added
 * to its heading. Each tick turns the asteroid, advances both values, places the ship from them
 * and only then runs the timed steps. Those steps mostly set new targets, which show from the next
 * tick on.
 */
#include "cutscenes/CutsceneNap.h"

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"
#include "world/Angles.h"
#include "world/GameObject.h"

namespace {

// The asteroid turns a quarter radian per second.
constexpr float kAsteroidSpin = 0.25f;

}  // namespace

CutsceneNap::CutsceneNap()
    : _progress(kCurveSine, 1.0f, true, false), _tilt(kCurveSine, 1.0f, true, false) {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // The path enters below the view, swings to the right, comes back left to the asteroid's place
    // and leaves beyond the top right corner. The order of the points is the order of the flight.
    _path.addPoint(Vec3(-0.75f * halfW, -1.3f * halfH, 0.0f), Vec3(0.0f, 200.0f, 0.0f));
    _path.addPoint(Vec3(0.25f * halfW, 0.0f, 0.0f), Vec3(300.0f, 300.0f, 0.0f));
    _path.addPoint(Vec3(-0.1f * halfW, 0.0f, 0.0f), Vec3(400.0f, 0.0f, 0.0f));
    _path.addPoint(Vec3(halfW, 1.3f * halfH, 0.0f), Vec3(200.0f, 200.0f, 0.0f));
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    addToBubbleLayer(ship);
    auto* asteroid = new Renderable();
    _asteroid.set(asteroid);
    // The same place as the path's third point; a change to one needs the same change to the
    // other.
    const Vec3 rockAt(-0.1f * halfW, 0.0f, 0.0f);
    asteroid->set(findResource<Skin>("asteroid:40"), &rockAt, nullptr, nullptr);
    asteroid->setScale(1.5f);
    // Added after the ship, so the asteroid covers it where they overlap.
    addToBubbleLayer(asteroid);
}

void CutsceneNap::thrust(float target) {
    logAction("thrust %.2f", double(target));
    if (PropSpaceship* ship = _ship.get()) ship->setThrust(target, 0.0f);
}

void CutsceneNap::moveTo(float target, float rate) {
    logAction("ship moves to %.2f", double(target));
    _progress.setTarget(target, rate);
}

void CutsceneNap::tiltTo(float target, float rate) {
    logAction("tilt %.2f", double(target));
    _tilt.setTarget(target, rate);
}

void CutsceneNap::tickContents(double t, double dt) {
    if (Renderable* asteroid = _asteroid.get()) {
        // Adds to the present angle, so the turn does not depend on the tick rate. A full turn
        // takes about 25 seconds, nearly the whole scene.
        const Vec3 turned(0.0f, 0.0f, asteroid->rotation.z + kAsteroidSpin * float(dt));
        asteroid->set(nullptr, nullptr, &turned, nullptr);
    }
    _tilt.tick(t, dt);
    _progress.tick(t, dt);
    if (PropSpaceship* ship = _ship.get()) {
        float heading = 0.0f;
        const Vec3 at = _path.evaluateNormalized(_progress.value, &heading);
        ship->set(nullptr, &at, nullptr, nullptr);
        // The tilt is added to the path's direction and does not replace it, so a tilt of 0 faces
        // the ship along the path again.
        ship->setHeading(_tilt.value + heading);
    }

    const Vec3 skidAt(Camera::halfWidth(), 0.0f, 0.0f);
    if (reaches(t, dt, 2.0)) moveTo(0.3f, 0.5f);
    if (reaches(t, dt, 3.5)) {
        logAction("sound skid");
        GameObject::playSoundAt(findResource<Sound>("skid"), skidAt, 0.0f, 0.0f);
        thrust(0.25f);
    }
    // Rocks the ship a quarter pi to one side, then as far to the other, then level. The swing
    // across covers twice the angle and gets a full second, the first one half a second. The ship
    // is sent level a second before it moves on at 7.5.
    if (reaches(t, dt, 5.0)) tiltTo(kQuarterPi, 4.0f);
    if (reaches(t, dt, 5.5)) tiltTo(-kQuarterPi, 2.0f);
    if (reaches(t, dt, 6.5)) tiltTo(0.0f, 4.0f);
    if (reaches(t, dt, 7.5)) {
        playSound("loseClothing");
        thrust(1.0f);
        moveTo(0.65f, 1.0f);
    }
    if (reaches(t, dt, 8.0)) thrust(0.25f);
    if (reaches(t, dt, 10.5)) bubble(TEXT_CUTSCENENAP1, 3.0, false);
    if (reaches(t, dt, 13.5)) narrate(TEXT_CUTSCENENAP2, 1.0);
    if (reaches(t, dt, 15.5)) narrate(TEXT_CUTSCENENAP3, 1.0);
    if (reaches(t, dt, 17.5)) {
        logAction("sound skid low");
        GameObject::playSoundAt(findResource<Sound>("skid"), skidAt, -0.5f, -0.5f);
        thrust(1.0f);
        moveTo(1.0f, 0.75f);
    }
    if (reaches(t, dt, 19.5)) narrate(TEXT_CUTSCENENAP4, 2.0);
    // The last line starts at 19.5 and lasts 2 seconds, so the fade begins only after it has
    // ended.
    if (reaches(t, dt, 23.5)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 25.5)) finish();
    ContextCutscene::tickContents(t, dt);
}
