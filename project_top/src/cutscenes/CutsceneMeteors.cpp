/*
 * Plays a collision and then a rush of meteors on one timetable. Timed steps make the meteor, swap
 * it for pieces, start speech and camera moves and fill the field, while flights places ship and
 * meteor from the time alone. The camera moves share their times and end points with the ship's
 * flights, so the two must be changed together. The steps run before flights, so a meteor made in
 * a tick can be placed in that tick, and one that has burst is no longer moved.
 */
#include "cutscenes/CutsceneMeteors.h"

#include <algorithm>

#include "blend/BlenderCamera.h"
#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropAsteroid.h"
#include "cutscenes/PropSpaceship.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "language/TextIds.h"
#include "particles/Explosion.h"
#include "widgets/Starfield.h"

CutsceneMeteors::CutsceneMeteors() {
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(0.0f);
    addToBubbleLayer(ship);
}

// The meteor bursts into three pieces that fly off downwards and to the
// left, and the ship drifts on. Without the ship there is no burst on it.
void CutsceneMeteors::impact() {
    logAction("impact");
    PropAsteroid* meteor = _meteor.get();
    const Vec3 at = meteor ? meteor->position : Vec3();
    // Each piece flies at a speed of 100 and is turned the way it flies. The angles are 202.5,
    // 247.5 and 292.5 degrees, 45 apart: for the first, 100 times the cosine of 202.5 degrees
    // gives the vx of -92.39. The third piece drifts slightly to the right.
    const struct {
        float vx, vy, angle, scale;
    } pieces[] = {{-92.387947f, -38.268341f, 3.5342917f, 0.35f},
                  {-38.268356f, -92.387947f, 4.3196898f, 0.55f},
                  {38.268360f, -92.387947f, 5.1050882f, 0.3f}};
    for (const auto& p : pieces) {
        auto* piece = new PropAsteroid(at.x, at.y, at.z, p.vx, p.vy, 0.0f);
        const Vec3 turned(0.0f, 0.0f, p.angle);
        piece->set(nullptr, nullptr, &turned, nullptr);
        piece->setScale(p.scale);
        addToBubbleLayer(piece);
    }
    if (meteor) meteor->bDead = true;
    // Dropped as soon as the meteor is marked dead, so that flights, which still runs in this
    // tick, leaves it alone.
    _meteor.set(nullptr);
    PropSpaceship* spaceship = _ship.get();
    if (spaceship) {
        const Vec3& ship = spaceship->position;
        addToBubbleLayer(new Explosion(5, ship.x, ship.y, ship.z, 10.0f, 50.0f, 0.0f, kTwoPi,
                                       1.0 / 2.0, 1.0 / 1.0, 1.5f, 3.0f, kWhite));
    }
    playSound("bonk");
    playSound("rock1");
    // Matches the ship's drift in flights from 8 to 9 half widths, with the same two seconds and
    // the same curve, so the ship stays in the middle of the view.
    startCameraMove(9.0f * Camera::halfWidth(), 0.0f, 2.0, 2);
    logAction("thrust 0.25");
    if (spaceship) spaceship->setThrust(0.25f, 0.0f);
}

// A growing wave: the later meteors start farther right and are larger and
// faster.
void CutsceneMeteors::meteorField() {
    logAction("meteor field");
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    for (int i = 0; i < FIELD_SIZE; ++i) {
        // Grows from 0 to 1 over the first 50 meteors and stays at 1 for the other 25. It sets the
        // starting range, the speed and the size together.
        const float f = std::min(1.0f, float(i) / 50.0f);
        const float u1 = cosmeticRandom();
        const float u2 = cosmeticRandom();
        const float lo = 2.5f * halfW * f;
        const float hi = 0.5f * halfW + f * (6.0f * halfW - 0.5f * halfW);
        // The camera is sent to 10 half widths, where the view ends at 11, so even the nearest
        // meteor starts beyond the right edge. For i = 25, f is 0.5: lo is 1.25 and hi 3.25 half
        // widths, so x falls between 12.35 and 14.35, the speed is 200 to the left and the scale
        // 0.875.
        const float x = 11.1f * halfW + lo + u2 * (hi - lo);
        const float y = -halfH + u1 * 2.0f * halfH;
        auto* meteor = new PropAsteroid(x, y, 0.0f, -100.0f - 200.0f * f, 0.0f, 0.0f);
        // With a draw from 0 to 1 the angle stays within a quarter pi of pi, the angle of the
        // meteor that struck the ship.
        const Vec3 turned(0.0f, 0.0f, cosmeticRandom() * kPi / 2.0f - kPi / 4.0f + kPi);
        meteor->set(nullptr, nullptr, &turned, nullptr);
        meteor->setScale(1.25f * f + 0.25f);
        addToBubbleLayer(meteor);
    }
}

// The time windows include their start and exclude their end, so at most one flight moves the ship
// in a tick, and each flight starts where the last one ended. Outside the windows the ship keeps
// its last place.
void CutsceneMeteors::flights(double t) {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    const float ft = float(t);
    PropSpaceship* ship = _ship.get();
    PropAsteroid* meteor = _meteor.get();
    Vec3 at;
    // The ship starts out of view on the left and catches up with the camera, which also gets to 4
    // half widths at 4.001.
    if (ship && t >= 0.001 && t < 4.001) {
        interpolateVec3(at, Vec3(-2.0f * halfW, 0.0f, 0.0f), Vec3(4.0f * halfW, 0.0f, 0.0f),
                        (ft - 0.001f) * 0.25f, 5);
        ship->set(nullptr, &at, nullptr, nullptr);
    }
    if (ship && t >= 4.001 && t < 8.001) {
        interpolateVec3(at, Vec3(4.0f * halfW, 0.0f, 0.0f), Vec3(8.0f * halfW, 0.0f, 0.0f),
                        (ft - 4.001f) / (8.001f - 4.001f), 0);
        ship->set(nullptr, &at, nullptr, nullptr);
    }
    // Ends exactly where the ship's flight ends at 8.001, the moment at which tickContents calls
    // impact.
    if (meteor && t >= 6.001 && t < 8.001) {
        interpolateVec3(at, Vec3(9.0f * halfW, 2.0f * halfH, 0.0f), Vec3(8.0f * halfW, 0.0f, 0.0f),
                        (ft - 6.001f) / (8.001f - 6.001f), 0);
        meteor->set(nullptr, &at, nullptr, nullptr);
    }
    if (ship && t >= 8.001 && t < 10.001) {
        interpolateVec3(at, Vec3(8.0f * halfW, 0.0f, 0.0f), Vec3(9.0f * halfW, 0.0f, 0.0f),
                        (ft - 8.001f) * 0.5f, 2);
        ship->set(nullptr, &at, nullptr, nullptr);
    }
}

void CutsceneMeteors::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    BlenderCamera* camera = blenderCamera();
    if (reaches(t, dt, 0.001)) startCameraMove(4.0f * halfW, 0.0f, 4.0, 0);
    if (reaches(t, dt, 4.001)) startCameraMove(8.0f * halfW, 0.0f, 4.0, 0);
    if (reaches(t, dt, 6.001)) {
        logAction("meteor");
        // The place and speed are zero because flights sets the meteor's position while it
        // approaches.
        auto* meteor = new PropAsteroid(0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f);
        _meteor.set(meteor);
        const Vec3 turned(0.0f, 0.0f, kPi);
        meteor->set(nullptr, nullptr, &turned, nullptr);
        addToBubbleLayer(meteor);
    }
    if (reaches(t, dt, 8.001)) impact();
    if (reaches(t, dt, 10.001)) bubble(TEXT_CUTSCENEMETEORS1, 2.0, false);
    if (reaches(t, dt, 12.001)) bubble(TEXT_CUTSCENEMETEORS2, 5.0, false);
    if (reaches(t, dt, 17.001)) bubble(TEXT_CUTSCENEMETEORS3, 3.0, false);
    if (reaches(t, dt, 19.001)) {
        logAction("rumble");
        camera->shake(0.05, 1.0);
    }
    if (reaches(t, dt, 20.001)) narrate(TEXT_CUTSCENEMETEORS4, 3.0);
    if (reaches(t, dt, 23.001)) bubble(TEXT_CUTSCENEMETEORS5, 2.0, false);
    if (reaches(t, dt, 25.001)) narrate(TEXT_CUTSCENEMETEORS6, 3.0);
    if (reaches(t, dt, 29.001)) narrate(TEXT_CUTSCENEMETEORS7, 3.0);
    if (reaches(t, dt, 30.001)) startCameraMove(10.0f * halfW, 0.0f, 4.0, 5);
    if (reaches(t, dt, 32.001)) {
        meteorField();
        startCameraMove(10.0f * halfW, 0.0f, 4.0, 5);
    }
    if (reaches(t, dt, 35.001)) {
        logAction("rumble");
        camera->shake(0.05, 1.0);
        narrate(TEXT_CUTSCENEMETEORS8, 3.0);
    }
    // Two seconds are left between the start of the fade and the end of the scene.
    if (reaches(t, dt, 37.001)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 39.001)) finish();
    flights(t);
    ContextCutscene::tickContents(t, dt);
}
