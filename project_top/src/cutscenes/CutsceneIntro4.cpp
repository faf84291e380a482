/*
 * Plays a beam attack in timed stages that hand objects and positions on to one another. Charge
 * beams run from the star to one fixed meeting point, and from there a wider beam runs to the pan.
 * While the ship is pushed, pushBack moves it and placePan then sets the pan and the beam's end
 * relative to it. One sound channel serves all the beams, with its pitch changed from beam to
 * beam.
 */
#include "cutscenes/CutsceneIntro4.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropFryingPan.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolkBeam.h"
#include "cutscenes/PropYolkStar.h"
#include "effects/EffectBlackHole.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

// Seven half turns: added to the ship's first heading of pi, the spin ends at 8 pi, a whole number
// of turns.
constexpr float kSevenPi = 7 * kPi;
// Where the charge beams meet, in front of the ship.
const Vec3 kMeetingPoint(0.0f, 70.0f, 0.0f);

}  // namespace

CutsceneIntro4::CutsceneIntro4() : _beamSound(findResource<Sound>("yolkBeamSound")) {
    useMusic("musicYolk");
    const float halfW = Camera::halfWidth();
    addToBubbleLayer(new Starfield(false));
    auto* yolkStar = new PropYolkStar(0);
    _yolkStar.set(yolkStar);
    // Star, sign and ship stand as in the later part of CutsceneIntro3, shifted right by four
    // half-widths: -4.5 becomes -0.5, -4.1 becomes -0.1 and -3.5 becomes 0.5.
    const Vec3 starAt(halfW * -0.5f, 0.0f, 0.0f);
    const Vec3 mirrored(-1.0f, 1.0f, 1.0f);
    yolkStar->set(nullptr, &starAt, nullptr, &mirrored);
    addToBubbleLayer(yolkStar);
    auto* sign = new Renderable();
    _sign.set(sign);
    sign->set(findResource<Skin>("underConstruction:0"), nullptr, nullptr, nullptr);
    addToBubbleLayer(sign);
    auto* fryingPan = new PropFryingPan();
    _fryingPan.set(fryingPan);
    fryingPan->rotation.z = kPi / 2.0f;
    // The pan is in the scene from the start but has no size until 21.3 s.
    fryingPan->setScale(0.0f);
    addToBubbleLayer(fryingPan);
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(kPi);
    const Vec3 shipAt(halfW * 0.5f, 70.0f, 0.0f);
    ship->set(nullptr, &shipAt, nullptr, nullptr);
    ship->setThrustNow(0.25f);
    addToBubbleLayer(ship);
}

CutsceneIntro4::~CutsceneIntro4() {
    _beamSound.stop();
}

void CutsceneIntro4::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    const float ft = float(t);
    const Vec3 signAt(halfW * -0.1f, -Camera::quarterHeight() + 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);

    if (reaches(t, dt, 1.0)) {
        logAction("eye -30 55");
        if (PropYolkStar* star = _yolkStar.get()) star->moveEye(-30.0f, 55.0f, 0.0f);
    }
    if (reaches(t, dt, 3.0)) bubble(TEXT_CUTSCENEINTRO4X1, 3.0, false);
    if (reaches(t, dt, 7.0)) bubble(TEXT_CUTSCENEINTRO4X2, 3.0, false);
    if (reaches(t, dt, 11.0)) {
        logAction("eye glows");
        if (PropYolkStar* star = _yolkStar.get()) star->setEyeGlow(1.0f, 0.0f);
        narrate(TEXT_CUTSCENEINTRO4X3, 3.0);
    }
    if (reaches(t, dt, 14.0)) playSound("yolkBeamCharge");
    if (reaches(t, dt, 15.3)) {
        // The pitch is set before play, so the sound starts at 0.5; the later charge beams raise
        // it in steps of 0.1 to 0.9.
        chargeBeam(115.0f, 115.0f, 0.5f);
        _beamSound.play();
    }
    if (reaches(t, dt, 16.3)) chargeBeam(103.0f, 44.0f, 0.6f);
    if (reaches(t, dt, 17.3)) chargeBeam(42.0f, 166.0f, 0.7f);
    if (reaches(t, dt, 18.3)) chargeBeam(11.0f, 50.0f, 0.8f);
    if (reaches(t, dt, 19.3)) {
        chargeBeam(-25.0f, 130.0f, 0.9f);
        narrate(TEXT_CUTSCENEINTRO4X4, 2.0);
    }
    if (reaches(t, dt, 21.3)) playSound("loseClothing");
    if (t >= 21.3 && t < 21.8) {
        // Doubling turns the half second into a run from 0 to 1: at 21.55 s, u is 0.5 and the pan
        // has half its size while it slides out to 75 units left of the ship.
        const float u = 2.0f * (ft - 21.3f);
        Vec3 offset;
        interpolateVec3(offset, Vec3(), Vec3(-75.0f, 0.0f, 0.0f), u, 2);
        placePan(offset);
        if (PropFryingPan* pan = _fryingPan.get()) pan->setScale(u);
    }
    if (reaches(t, dt, 23.3)) {
        logAction("shield beam");
        // The beam ends on the pan; with the pan gone there is nothing to
        // shield, and no beam.
        if (const PropFryingPan* fryingPan = _fryingPan.get()) {
            // The reference lets placePan move this beam's end along with the pan later, and lets
            // the cue at 35.3 s remove it.
            auto* shieldBeam = new PropYolkBeam();
            _shieldBeam.set(shieldBeam);
            shieldBeam->_widthScale = 2.0f;
            const Vec3& pan = fryingPan->position;
            shieldBeam->setEnds(kMeetingPoint.x, kMeetingPoint.y, kMeetingPoint.z, pan.x, pan.y,
                                pan.z);
            addToBubbleLayer(shieldBeam);
        }
        _beamSound.setFrequency(1.25f, 0.0);
    }
    if (reaches(t, dt, 24.3)) startCameraMove(halfW * 1.5f, 0.0f, 5.0, 5);
    // pushBack does nothing before 24.3 s; the limit here is the end of its second stage, 29.3
    // plus 5 seconds.
    if (t < 34.3) pushBack(t);
    if (reaches(t, dt, 25.3)) narrate(TEXT_CUTSCENEINTRO4X5, 3.0);
    if (reaches(t, dt, 29.3)) {
        logAction("black hole");
        // The hole opens at two half-widths, the point where the second stage of pushBack ends.
        addToBubbleLayer(new EffectBlackHole(2.0f * Camera::halfWidth(), 70.0f, 0.0f), _ship.get());
        narrate(TEXT_CUTSCENEINTRO4X6, 3.0);
    }
    if (reaches(t, dt, 33.3)) narrate(TEXT_CUTSCENEINTRO4X7, 3.0);
    if (reaches(t, dt, 35.3)) {
        logAction("beam ends");
        if (PropFryingPan* pan = _fryingPan.get()) pan->bDead = true;
        if (PropYolkBeam* beam = _shieldBeam.get()) beam->bDead = true;
        _beamSound.stop();
    }
    if (reaches(t, dt, 37.3)) narrate(TEXT_CUTSCENEINTRO4X8, 3.0);
    PropSpaceship* ship = _ship.get();
    if (ship && t >= 37.3 && t < 40.3) {
        // The ship spins while it shrinks to nothing: halfway, at 38.8 s, its heading is 4.5 pi
        // and its scale 0.5.
        const float u = (ft - 37.3f) / 3.0f;
        ship->setHeading(kPi + kSevenPi * u);
        ship->setScale(1.0f - u);
    }
    if (reaches(t, dt, 41.3)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 43.3)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneIntro4::chargeBeam(float dx, float dy, float pitch) {
    logAction("charge beam %.1f", double(pitch));
    // The beam starts at the star; without the star only the sound charges.
    if (const PropYolkStar* yolkStar = _yolkStar.get()) {
        const Vec3& star = yolkStar->position;
        auto* beam = new PropYolkBeam();
        beam->setEnds(star.x + dx, star.y + dy, star.z, kMeetingPoint.x, kMeetingPoint.y,
                      kMeetingPoint.z);
        addToBubbleLayer(beam);
    }
    _beamSound.setFrequency(pitch, 0.0);
}

void CutsceneIntro4::placePan(const Vec3& offset) {
    const PropSpaceship* spaceship = _ship.get();
    if (!spaceship) return;
    const Vec3& ship = spaceship->position;
    // Pan and beam end get the same point, so they stay together. Before 23.3 s the beam reference
    // is empty and only the pan moves.
    const Vec3 at(ship.x + offset.x, ship.y + offset.y, ship.z + offset.z);
    if (PropFryingPan* pan = _fryingPan.get()) pan->set(nullptr, &at, nullptr, nullptr);
    if (PropYolkBeam* beam = _shieldBeam.get()) {
        beam->setEnds(kMeetingPoint.x, kMeetingPoint.y, kMeetingPoint.z, at.x, at.y, at.z);
    }
}

// The beam pushes the ship back from 24.3 s, and into the black hole from
// 29.3 s; the pan and the beam's end stay with it.
void CutsceneIntro4::pushBack(double t) {
    const float halfW = Camera::halfWidth();
    const float ft = float(t);
    Vec3 shipAt;
    // The second stage keeps this offset. The first stage ends at the same value, so the pan
    // doesn't jump at 29.3 s.
    Vec3 offset(-15.0f, 0.0f, 0.0f);
    if (t >= 24.3 && t < 29.3) {
        const float u = (ft - 24.3f) / 5.0f;
        interpolateVec3(shipAt, Vec3(halfW * 0.5f, 70.0f, 0.0f), Vec3(halfW, 70.0f, 0.0f), u, 1);
        interpolateVec3(offset, Vec3(-75.0f, 0.0f, 0.0f), Vec3(-15.0f, 0.0f, 0.0f), u, 0);
    } else if (t >= 29.3) {
        const float u = (ft - 29.3f) / 5.0f;
        interpolateVec3(shipAt, Vec3(halfW, 70.0f, 0.0f),
                        Vec3(2.0f * Camera::halfWidth(), 70.0f, 0.0f), u, 0);
    } else {
        return;
    }
    // The ship must move before placePan, which reads its position; the other way round the pan
    // would lag by a tick.
    if (PropSpaceship* ship = _ship.get()) ship->set(nullptr, &shipAt, nullptr, nullptr);
    placePan(offset);
}
