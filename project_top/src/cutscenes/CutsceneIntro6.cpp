/*
 * Plays a scene whose main objects are made by cues: the constructor adds only the stars, the
 * black hole comes at 3 s and the ship at 6 s. The tick fetches the ship after its cue, so its
 * first flight starts in the tick that creates it, and ship steps are skipped while there is none.
 * moveShip places the ship between two points for each of its three flights.
 */
#include "cutscenes/CutsceneIntro6.h"

#include "audio/Sound.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropSpaceship.h"
#include "effects/EffectBlackHole.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

// Ten full turns.
constexpr float kTwentyPi = float(20 * kPiDouble);

}  // namespace

CutsceneIntro6::CutsceneIntro6() : _holeSound(findResource<Sound>("plasmaMiss")) {
    addToBubbleLayer(new Starfield(false));
}

CutsceneIntro6::~CutsceneIntro6() {
    _holeSound.stop();
}

void CutsceneIntro6::tickContents(double t, double dt) {
    const float wide = 2.0f * Camera::halfWidth();
    const float ft = float(t);
    if (reaches(t, dt, 3.0)) {
        logAction("black hole");
        auto* blackHole = new EffectBlackHole(0.0f, 0.0f, 0.0f);
        _blackHole.set(blackHole);
        addToBubbleLayer(blackHole);
        logAction("hole sound fades in");
        _holeSound.setFrequency(0.5f, 0.0);
        // The volume is set to 0 at once and then told to rise to 1 over a second, all before
        // play, so that the sound doesn't start loud.
        _holeSound.setVolume(0.0f, 0.0);
        _holeSound.setVolume(1.0f, 1.0);
        _holeSound.play();
    }
    if (reaches(t, dt, 6.0)) {
        logAction("ship");
        auto* ship = new PropSpaceship();
        _ship.set(ship);
        _speaker.set(ship);
        ship->setHeading(kPi);
        ship->setThrustNow(0.25f);
        addToBubbleLayer(ship);
        startCameraMove(wide, 0.0f, 5.0, 5);
    }
    PropSpaceship* ship = _ship.get();
    if (ship && t >= 6.0 && t < 11.0) {
        const float u = (ft - 6.0f) / 5.0f;
        // k eases out and drives size and spin: at 8.5 s, u is 0.5 and k is 0.75, so the scale is
        // 0.75 and the heading 15 pi - 20 pi = -5 pi. The spin runs out at heading 0.
        const float k = 1.0f - (1.0f - u) * (1.0f - u);
        moveShip(Vec3(), Vec3(wide, 0.0f, 0.0f), u, 2);
        ship->setScale(k);
        ship->setHeading(kTwentyPi * k - kTwentyPi);
    }
    if (reaches(t, dt, 11.0)) {
        logAction("black hole gone");
        if (EffectBlackHole* blackHole = _blackHole.get()) blackHole->bDead = true;
        // The sound is faded here, not stopped; the destructor stops the channel.
        _holeSound.setVolume(0.0f, 1.0);
        narrate(TEXT_CUTSCENEINTRO6X1, 3.0);
    }
    if (reaches(t, dt, 15.0)) narrate(TEXT_CUTSCENEINTRO6X2, 3.0);
    if (reaches(t, dt, 19.0)) bubble(TEXT_CUTSCENEINTRO6X3, 2.0, false);
    if (reaches(t, dt, 22.0)) narrate(TEXT_CUTSCENEINTRO6X4, 2.0);
    if (reaches(t, dt, 25.0)) narrate(TEXT_CUTSCENEINTRO6X5, 3.0);
    if (reaches(t, dt, 29.0)) narrate(TEXT_CUTSCENEINTRO6X6, 4.0);
    if (reaches(t, dt, 34.0)) narrate(TEXT_CUTSCENEINTRO6X7, 4.0);
    if (reaches(t, dt, 39.0)) bubble(TEXT_CUTSCENEINTRO6X8, 2.0, false);
    if (reaches(t, dt, 41.0)) bubble(TEXT_CUTSCENEINTRO6X9, 2.0, false);
    if (reaches(t, dt, 43.0)) bubble(TEXT_CUTSCENEINTRO6X10, 2.0, false);
    if (ship && reaches(t, dt, 45.0)) {
        logAction("thrust 1.0");
        ship->setThrust(1.0f, 0.0f);
    }
    if (ship && t >= 45.0 && t < 48.0) {
        moveShip(Vec3(wide, 0.0f, 0.0f), Vec3(2.0f * wide, 0.0f, 0.0f), (ft - 45.0f) / 3.0f, 1);
    }
    if (reaches(t, dt, 47.0)) narrate(TEXT_CUTSCENEINTRO6X11, 3.0);
    if (ship && reaches(t, dt, 51.0)) {
        logAction("ship turns");
        ship->setHeading(kPi);
    }
    // The way back covers twice the distance of the flight out, from 2 * wide to 0, in two seconds
    // instead of three, and passes the camera's resting place at wide.
    if (ship && t >= 51.0 && t < 53.0) {
        moveShip(Vec3(2.0f * wide, 0.0f, 0.0f), Vec3(), (ft - 51.0f) / 2.0f, 1);
    }
    if (reaches(t, dt, 54.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 56.0)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneIntro6::moveShip(const Vec3& from, const Vec3& to, float u, unsigned curve) {
    Vec3 at;
    interpolateVec3(at, from, to, u, curve);
    if (PropSpaceship* ship = _ship.get()) ship->set(nullptr, &at, nullptr, nullptr);
}
