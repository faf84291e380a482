/*
 * Builds the starfield, ship, sun, earth and burger once, then drives them from a single clock.
 * Each tick first puts the ship on its cruise path, then runs the cues whose time has come, and
 * last calls the base tick. Stretches with a start and an end time work out positions from the
 * clock. The ship and the eggs are held through references, which are tested before use because
 * the object may be gone.
 */
#include "cutscenes/CutsceneIntro2.h"

#include "anim/Interpolate.h"
#include "blend/BlenderCamera.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropBurger.h"
#include "cutscenes/PropSpaceship.h"
#include "effects/EffectEggSplat.h"
#include "effects/EffectFlareSmall.h"
#include "effects/EffectSun.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

// The eggs' flight, the turn and the departure last 5, 1 and 5 seconds. The divisors in the tick
// and in flyEggs repeat these lengths, so a changed time needs its divisor changed too.
constexpr double kEggsAppear = 15.1;
constexpr double kEggsSplat = 20.1;
constexpr double kTurnStart = 91.0;
constexpr double kLeaveStart = 92.0;
constexpr double kLeaveEnd = 97.0;

Renderable* newEgg() {
    auto* egg = new Renderable();
    egg->set(findResource<Skin>("introEgg:0"), nullptr, nullptr, nullptr);
    return egg;
}

}  // namespace

CutsceneIntro2::CutsceneIntro2() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->_thrust.speed = 0.5f;
    addToBubbleLayer(ship);
    addToBubbleLayer(new EffectSun());
    auto* earth = new Renderable();
    // The earth lies 100 behind the z = 0 plane, where perspective shrinks offsets by e / (e +
    // 100). Scaling the drop up by the inverse puts the earth's position on the bottom edge of the
    // view: with e at 400 the factor is 1.25.
    const float e = blenderCamera()->_eye.z;
    const Vec3 earthAt(0.0f, -halfH * (e + 100.0f) / e, -100.0f);
    earth->set(findResource<Skin>("earth:0"), &earthAt, nullptr, nullptr);
    addToBubbleLayer(earth);
    auto* burger = new PropBurger();
    // The long camera move ends at two half-widths, so the burger is then a quarter of a
    // half-width right of the middle of the view.
    const Vec3 burgerAt(halfW * 2.25f, 0.0f, 0.0f);
    burger->set(nullptr, &burgerAt, nullptr, nullptr);
    addToBubbleLayer(burger);
    setCameraPosition(-2.0f * halfW, 0.0f);
}

void CutsceneIntro2::tickContents(double t, double dt) {
    const float wide = 2.0f * Camera::halfWidth();
    const float ft = float(t);
    PropSpaceship* ship = _ship.get();
    Vec3 shipAt;
    interpolateVec3(shipAt, Vec3(0.0f, -50.0f, 0.0f), Vec3(wide - 75.0f, -50.0f, 0.0f),
                    (ft - 0.1f) / 60.0f, 3);
    if (ship) ship->set(nullptr, &shipAt, nullptr, nullptr);

    if (reaches(t, dt, 0.1)) startCameraMove(wide, 0.0f, 60.0, 0);
    if (reaches(t, dt, 1.1)) narrate(TEXT_CUTSCENEINTRO2X1, 3.0);
    if (reaches(t, dt, 5.1)) narrate(TEXT_CUTSCENEINTRO2X2, 4.0);
    if (reaches(t, dt, 10.1)) narrate(TEXT_CUTSCENEINTRO2X3, 4.0);
    if (reaches(t, dt, kEggsAppear)) {
        logAction("eggs");
        Renderable* firstEgg = newEgg();
        _firstEgg.set(firstEgg);
        addToBubbleLayer(firstEgg);
        Renderable* secondEgg = newEgg();
        _secondEgg.set(secondEgg);
        addToBubbleLayer(secondEgg);
    }
    // This follows the creation above, so new eggs get their start position and near-zero size in
    // the same tick.
    if (t >= kEggsAppear && t < kEggsSplat) flyEggs(t, dt);
    if (reaches(t, dt, kEggsSplat)) splatEgg();
    if (reaches(t, dt, 44.0)) narrate(TEXT_CUTSCENEINTRO2X4, 3.0);
    if (reaches(t, dt, 52.0)) narrate(TEXT_CUTSCENEINTRO2X5, 5.0);
    if (reaches(t, dt, 55.0)) {
        logAction("thrust 0.25");
        if (ship) ship->setThrust(0.25f, 0.0f);
    }
    if (reaches(t, dt, 60.0)) bubble(TEXT_CUTSCENEINTRO2X6, 5.0, true);
    if (reaches(t, dt, 65.0)) narrate(TEXT_CUTSCENEINTRO2X7, 3.0);
    if (reaches(t, dt, 66.0)) startCameraMove(Camera::quarterWidth(), 0.0f, 3.0, 5);
    if (reaches(t, dt, 69.0)) {
        logAction("flare");
        addToBubbleLayer(new EffectFlareSmall(-100.0f, 100.0f, 0.0f));
    }
    if (reaches(t, dt, 70.0)) startCameraMove(wide, 0.0f, 3.0, 5);
    if (reaches(t, dt, 73.0)) narrate(TEXT_CUTSCENEINTRO2X8, 3.0);
    if (reaches(t, dt, 77.0)) narrate(TEXT_CUTSCENEINTRO2X9, 3.0);
    if (reaches(t, dt, 81.0)) narrate(TEXT_CUTSCENEINTRO2X10, 3.0);
    if (reaches(t, dt, 84.0)) bubble(TEXT_CUTSCENEINTRO2X11, 3.0, true);
    if (reaches(t, dt, 87.0)) narrate(TEXT_CUTSCENEINTRO2X12, 3.0);
    if (reaches(t, dt, 90.0)) bubble(TEXT_CUTSCENEINTRO2X13, 3.0, true);
    if (ship && t >= kTurnStart && t < kLeaveStart) {
        ship->setHeading(kPi * interpolate(5, 0.0f, 1.0f, ft - float(kTurnStart)));
    }
    if (reaches(t, dt, kLeaveStart)) {
        logAction("thrust 1.0");
        if (ship) ship->setThrust(1.0f, 0.0f);
    }
    // This must come after the cruise placement at the top of the tick, whose position it
    // overrides. It starts from the cruise's end point.
    if (ship && t >= kLeaveStart && t < kLeaveEnd) {
        interpolateVec3(shipAt, Vec3(wide - 75.0f, -50.0f, 0.0f), Vec3(0.0f, -50.0f, 0.0f),
                        (ft - float(kLeaveStart)) / 5.0f, 4);
        ship->set(nullptr, &shipAt, nullptr, nullptr);
    }
    if (reaches(t, dt, 96.0)) fadeOut();
    if (reaches(t, dt, 98.0)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneIntro2::flyEggs(double t, double dt) {
    const float halfW = Camera::halfWidth();
    // u goes from 0 to 1 over the flight. Squaring it makes the eggs grow faster as they come
    // near: halfway, at 17.6 s, the first has size 0.125 and the second 0.25, and they end near
    // 0.5 and 1.
    const float u = (float(t) - float(kEggsAppear)) / 5.0f;
    const Vec3 start(0.0f, Camera::halfHeight(), 0.0f);
    Vec3 at;
    if (Renderable* egg = _firstEgg.get()) {
        interpolateVec3(at, start, Vec3(-2.0f * halfW, Camera::quarterHeight(), 0.0f), u, 0);
        const Vec3 firstTurn(0.0f, 0.0f, 2.0f * float(t));
        const Vec3 firstSize(0.5f * u * u, 0.5f * u * u, 1.0f);
        egg->set(nullptr, &at, &firstTurn, &firstSize);
    }
    if (Renderable* egg = _secondEgg.get()) {
        interpolateVec3(at, start, Vec3(-halfW, 0.0f, 0.0f), u, 0);
        // This turn adds up from tick to tick, unlike the first egg's, which comes straight from
        // the clock. It speeds up from 3 to 8 radians a second, the other way round.
        const Vec3 secondTurn(0.0f, 0.0f, egg->rotation.z - float(dt) * (5.0f * u * u + 3.0f));
        const Vec3 secondSize(u * u, u * u, 1.0f);
        egg->set(nullptr, &at, &secondTurn, &secondSize);
    }
}

// The second egg splats where it is; without it nothing splats.
void CutsceneIntro2::splatEgg() {
    Renderable* secondEgg = _secondEgg.get();
    if (!secondEgg) return;
    const Vec3& at = secondEgg->position;
    logAction("splat at %.1f %.1f", double(at.x), double(at.y));
    addToBubbleLayer(new EffectEggSplat(at.x, at.y, at.z, 1.25f));
    if (Renderable* firstEgg = _firstEgg.get()) firstEgg->bDead = true;
    secondEgg->bDead = true;
    _firstEgg.set(nullptr);
    _secondEgg.set(nullptr);
}
