/*
 * Sets up the star, its sign, the ship and a sun in one wide space, then moves the ship and the
 * camera left to the star. Later cues bring speech, music and eye movements. One cue makes the
 * boss, and flyBoss then flies it between the current positions of the star and the ship, so both
 * must still exist for it to move.
 */
#include "cutscenes/CutsceneIntro3.h"

#include <cmath>

#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropBoss.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolkStar.h"
#include "effects/EffectSun.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

constexpr double kBossAppears = 34.25;
constexpr double kBossFlies = 35.25;
// flyBoss divides by the ten seconds between take-off and arrival, so these times and its divisor
// belong together. The scene finishes at the arrival.
constexpr double kBossArrives = 45.25;

}  // namespace

CutsceneIntro3::CutsceneIntro3() {
    const float halfW = Camera::halfWidth();
    addToBubbleLayer(new Starfield(false));
    auto* yolkStar = new PropYolkStar(0);
    _yolkStar.set(yolkStar);
    const Vec3 starAt(halfW * -4.5f, 0.0f, 0.0f);
    // A scale of -1 in x flips the star's picture left to right.
    const Vec3 mirrored(-1.0f, 1.0f, 1.0f);
    yolkStar->set(nullptr, &starAt, nullptr, &mirrored);
    addToBubbleLayer(yolkStar);
    auto* sign = new Renderable();
    _sign.set(sign);
    sign->set(findResource<Skin>("underConstruction:0"), nullptr, nullptr, nullptr);
    addToBubbleLayer(sign);
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(kPi);
    addToBubbleLayer(ship);
    auto* sun = new EffectSun();
    sun->setScale(2.0f);
    addToBubbleLayer(sun);
    setCameraPosition(-halfW, 0.0f);
}

void CutsceneIntro3::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    // The sign bobs 4 units up and down around its height, one full swing in 2 pi, about 6.3
    // seconds.
    const Vec3 signAt(halfW * -4.1f, -Camera::quarterHeight() + 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);
    PropSpaceship* ship = _ship.get();
    if (ship && t >= 1.0 && t < 5.0) {
        Vec3 shipAt;
        // The ship stops half a half-width right of the camera's final place at -4 half-widths.
        // The star is as far to the left of it, so the two face each other across the view.
        interpolateVec3(shipAt, Vec3(0.0f, 70.0f, 0.0f), Vec3(halfW * -3.5f, 70.0f, 0.0f),
                        (float(t) - 1.0f) / 4.0f, 5);
        ship->set(nullptr, &shipAt, nullptr, nullptr);
    }
    if (reaches(t, dt, 3.0)) {
        startCameraMove(-4.0f * halfW, 0.0f, 6.0, 5);
        logAction("thrust 0.25");
        if (ship) ship->setThrust(0.25f, 0.5f);
    }
    if (reaches(t, dt, 4.0)) {
        fadeMusic(0.1);
        playSound("needleScratch");
    }
    if (reaches(t, dt, 10.0)) {
        bubble(TEXT_CUTSCENEINTRO3X1, 3.0, false);
        switchMusic("musicYolk");
    }
    if (reaches(t, dt, 13.0)) moveEye(-30.0f, 55.0f);
    if (reaches(t, dt, 15.0)) moveEye(-46.0f, -75.0f);
    if (reaches(t, dt, 15.75)) moveEye(-30.0f, 55.0f);
    if (reaches(t, dt, 17.75)) narrate(TEXT_CUTSCENEINTRO3X2, 2.5);
    if (reaches(t, dt, 20.25)) {
        narrate(TEXT_CUTSCENEINTRO3X3, 5.0);
        moveEye(55.0f, 57.0f);
    }
    if (reaches(t, dt, 25.25)) {
        narrate(TEXT_CUTSCENEINTRO3X4, 4.0);
        moveEye(-30.0f, 55.0f);
    }
    if (reaches(t, dt, 30.25)) {
        narrate(TEXT_CUTSCENEINTRO3X5, 3.0);
        moveEye(-46.0f, -75.0f);
    }
    if (reaches(t, dt, kBossAppears)) {
        logAction("boss");
        auto* boss = new PropBoss();
        _boss.set(boss);
        boss->rotation.z = -kPi / 8;
        // Scale zero keeps the boss from showing during the second before flyBoss starts to grow
        // it.
        boss->_baseScale = 0.0f;
        boss->updateVisuals();
        addToBubbleLayer(boss);
        moveEye(-30.0f, 55.0f);
    }
    if (t >= kBossFlies && t < kBossArrives) flyBoss(t);
    if (reaches(t, dt, 38.25)) narrate(TEXT_CUTSCENEINTRO3X6, 3.0);
    if (reaches(t, dt, 43.25)) fadeOut();
    if (reaches(t, dt, kBossArrives)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneIntro3::moveEye(float x, float y) {
    logAction("eye %.0f %.0f", double(x), double(y));
    // With the star gone the cue is still logged, but nothing moves.
    if (PropYolkStar* star = _yolkStar.get()) star->moveEye(x, y, 0.0f);
}

// The boss flies from the star to the ship; without either end it stays
// where it is.
void CutsceneIntro3::flyBoss(double t) {
    PropBoss* boss = _boss.get();
    const PropYolkStar* yolkStar = _yolkStar.get();
    const PropSpaceship* spaceship = _ship.get();
    if (!boss || !yolkStar || !spaceship) return;
    const float u = (float(t) - float(kBossFlies)) / 10.0f;
    const Vec3& star = yolkStar->position;
    const Vec3& ship = spaceship->position;
    interpolateVec3(boss->_basePosition, Vec3(star.x + 113.0f, star.y - 16.0f, star.z),
                    Vec3(ship.x - 50.0f, ship.y, ship.z), u, 4);
    const float v = u < 0.0f ? 0.0f : (u > 1.0f ? 1.0f : u);
    // The size eases out, growing fast at first: halfway, at 40.25 s, v is 0.5 and the scale is 1
    // - 0.25 = 0.75.
    boss->_baseScale = 1.0f - (1.0f - v) * (1.0f - v);
}
