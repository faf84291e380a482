/*
 * Sets up a wide stage once and then plays it against the scene clock. Ship, Saturn and Sun are
 * placed in multiples of half the view width, the ship far to the right and the other two to the
 * left, so the layout follows the view size. The ship's glide is computed afresh from the time in
 * each tick, while the camera pan, texts and fades are started once.
 */
#include "cutscenes/CutsceneArrivingAtSol.h"

#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropSpaceship.h"
#include "effects/EffectSun.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

CutsceneArrivingAtSol::CutsceneArrivingAtSol() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    useMusic("musicTheme");
    addToBubbleLayer(new Starfield(false));
    auto* sun = new EffectSun();
    const Vec3 sunAt(-2.0f * halfW, 0.0f, 0.0f);
    sun->set(nullptr, &sunAt, nullptr, nullptr);
    sun->setScale(0.25f);
    addToBubbleLayer(sun);
    // Saturn is the scene's own child after the text layer, so it covers
    // the narrator lines where they meet.
    auto* saturn = new Renderable();
    const Vec3 saturnAt(-1.5f * halfW, -0.15f * halfH, 0.0f);
    saturn->set(findResource<Skin>("saturn:0"), &saturnAt, nullptr, nullptr);
    addChild(saturn);
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(kPi);
    const Vec3 shipAt(3.0f * halfW, 0.0f, 0.0f);
    ship->set(nullptr, &shipAt, nullptr, nullptr);
    addToBubbleLayer(ship);
}

void CutsceneArrivingAtSol::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    PropSpaceship* ship = _ship.get();
    // Until 1 second the ship waits at 3 half-widths, then the glide picks it up at 1.2, still
    // right of the view's edge.
    if (ship && t >= 1.0 && t < 5.0) {
        Vec3 at;
        // The factor 0.25 maps seconds 1 to 5 onto 0 to 1: at t = 3 it is 0.5, which puts the ship
        // halfway, at 0.85 half-widths.
        interpolateVec3(at, Vec3(1.2f * halfW, 0.0f, 0.0f), Vec3(0.5f * halfW, 0.0f, 0.0f),
                        (float(t) - 1.0f) * 0.25f, 5);
        ship->set(nullptr, &at, nullptr, nullptr);
    }
    if (reaches(t, dt, 5.0)) {
        logAction("thrust 0.25");
        if (ship) ship->setThrust(0.25f, 0.0f);
        // The pan stops at Saturn's x and takes 8 seconds from 5, so it ends at 13, when the first
        // text appears.
        startCameraMove(-1.5f * halfW, 0.0f, 8.0, 5);
    }
    if (reaches(t, dt, 13.0)) narrate(TEXT_CUTSCENEARRIVINGATSOL1, 3.0);
    if (reaches(t, dt, 17.0)) narrate(TEXT_CUTSCENEARRIVINGATSOL2, 4.0);
    if (reaches(t, dt, 22.0)) narrate(TEXT_CUTSCENEARRIVINGATSOL3, 3.0);
    if (reaches(t, dt, 27.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 29.0)) finish();
    ContextCutscene::tickContents(t, dt);
}
