/*
 * Plays a timed scene at a star far to the right of the start. The constructor builds the
 * backdrop, the star, the sign and an empty action layer, and sends the camera there. Each tick
 * then bobs the sign, fires the steps whose time has come, moves the saucer during its two flights
 * and lastly ticks the base. Saucer and beams are children of the action layer, so releasing its
 * children clears them together, while speech and explosion pieces go to the bubble layer and are
 * not released with them.
 */
#include "cutscenes/CutsceneMeanwhile1.h"

#include <cmath>

#include "audio/Sound.h"
#include "blend/BlenderCamera.h"
#include "core/Interpolation.h"
#include "cutscenes/PropSaucer.h"
#include "cutscenes/PropYolkBeam.h"
#include "cutscenes/PropYolkStar.h"
#include "effects/ShipExplosion.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/Starfield.h"
#include "world/GameObject.h"

namespace {

// The height of both saucer flights, and where the big beam ends.
constexpr float kSaucerY = -100.0f;
// The flight to the blast must last two seconds, because tickContents turns its time into a share
// with a fixed factor of 0.5. Changing one of these times means changing that factor.
constexpr double kFleeStart = 45.3;
constexpr double kBlast = 47.3;

}  // namespace

CutsceneMeanwhile1::CutsceneMeanwhile1() : _beamHum(findResource<Sound>("yolkBeamSound")) {
    const float halfW = Camera::halfWidth();
    addToBubbleLayer(new Starfield(false));
    auto* star = new PropYolkStar(0);
    _star.set(star);
    // The camera stops at 4 half widths, so the star ends up halfway between the middle and the
    // right edge of the view.
    const Vec3 starAt(4.5f * halfW, 0.0f, 0.0f);
    star->set(nullptr, &starAt, nullptr, nullptr);
    addToBubbleLayer(star);
    auto* sign = new Renderable();
    _sign.set(sign);
    const Vec3 mirrored(-1.0f, 1.0f, 1.0f);
    sign->set(findResource<Skin>("underConstruction:0"), nullptr, nullptr, &mirrored);
    addToBubbleLayer(sign);
    // Added last, so that the saucer and the beams cover the star and the sign.
    auto* actionLayer = new JexBase();
    _actionLayer.set(actionLayer);
    addToBubbleLayer(actionLayer);
    // The move takes 20 seconds, so the camera arrives just as the saucer appears.
    startCameraMove(4.0f * Camera::halfWidth(), 0.0f, 20.0, 2);
}

CutsceneMeanwhile1::~CutsceneMeanwhile1() {
    _beamHum.stop();
}

void CutsceneMeanwhile1::beam(float dx, float dy, float pitch) {
    logAction("beam %.1f", double(pitch));
    JexBase* layer = _actionLayer.get();
    const PropYolkStar* yolkStar = _star.get();
    if (layer && yolkStar) {
        const Vec3& star = yolkStar->position;
        auto* ray = new PropYolkBeam();
        // The rays share this end point, 70 above the middle of the camera's final view. The big
        // beam in blowUpSaucer starts from the same numbers, so the two places must be changed
        // together.
        ray->setEnds(star.x + dx, star.y + dy, 0.0f, 4.0f * Camera::halfWidth(), 70.0f, 0.0f);
        layer->addChild(ray);
    }
    // Set even when no ray could be made, so the hum still climbs from 0.5 to 0.9 in steps of 0.1
    // before the blast raises it to 1.25.
    _beamHum.setFrequency(pitch, 0.0);
}

// Reads the saucer's position once, at the call. The script calls it only while the saucer rests
// between its flights: the last bubble starts at 42.3 for 3 seconds and so ends at 45.3, when the
// saucer flees. Without a saucer there is neither bubble nor beep.
void CutsceneMeanwhile1::saucerSays(int textNumber, double duration) {
    const PropSaucer* saucer = _saucer.get();
    if (!saucer) return;
    logAction("saucer bubble %d %.2f", textNumber, duration);
    auto* bubble = new SpeechBubble(0);
    const Vec3& at = saucer->position;
    const Vec3 bubbleAt(at.x - 20.0f, at.y + 20.0f, at.z);
    bubble->set(nullptr, &bubbleAt, nullptr, nullptr);
    bubble->scale = Vec3(-1.0f, 1.0f, 1.0f);
    bubble->setText(MenuScreenLayout::text(textNumber), duration);
    addToBubbleLayer(bubble);
    findResource<Sound>("speechBeep")->play();
}

void CutsceneMeanwhile1::moveEye(float x, float y) {
    if (PropYolkStar* star = _star.get()) star->moveEye(x, y, 0.0f);
}

void CutsceneMeanwhile1::setEyeGlow(float glow) {
    if (PropYolkStar* star = _star.get()) star->setEyeGlow(glow, 0.0f);
}

// The share u runs from 0 at the start to 1 at the end, and the curve number selects the easing.
void CutsceneMeanwhile1::moveSaucer(const Vec3& from, const Vec3& to, float u, unsigned curve) {
    Vec3 at;
    interpolateVec3(at, from, to, u, curve);
    if (PropSaucer* saucer = _saucer.get()) saucer->set(nullptr, &at, nullptr, nullptr);
}

// Leaves the saucer in place: it is released with the beams half a second later, behind the
// explosion.
void CutsceneMeanwhile1::blowUpSaucer() {
    logAction("saucer explodes");
    const float halfW = Camera::halfWidth();
    if (JexBase* layer = _actionLayer.get()) {
        auto* bigBeam = new PropYolkBeam();
        bigBeam->_widthScale = 2.0f;
        bigBeam->setEnds(4.0f * Camera::halfWidth(), 70.0f, 0.0f, 3.1f * halfW, kSaucerY, 0.0f);
        layer->addChild(bigBeam);
    }
    _beamHum.setFrequency(1.25f, 0.0);
    const PropSaucer* saucer = _saucer.get();
    // Falls back to the end of the flight, where the big beam points, so the explosion meets the
    // beam even without a saucer.
    const Vec3 at = saucer ? saucer->position : Vec3(3.1f * halfW, kSaucerY, 0.0f);
    ShipExplosion::make(at, [this](JexBase* piece) { addToBubbleLayer(piece); });
    playSound("explosionPlayer");
    blenderCamera()->shake(0.05, 1.5);
}

void CutsceneMeanwhile1::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // Worked out afresh from the time, so no error builds up; the sign swings 4 units up and down
    // once in about 6.3 seconds.
    const Vec3 signAt(4.1f * halfW, -0.75f * halfH + 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);

    if (reaches(t, dt, 2.0)) narrate(TEXT_CUTSCENEMEANWHILE1X1, 3.0);
    if (reaches(t, dt, 6.0)) narrate(TEXT_CUTSCENEMEANWHILE1X2, 3.0);
    if (reaches(t, dt, 20.0)) {
        logAction("saucer");
        if (JexBase* layer = _actionLayer.get()) {
            auto* saucer = new PropSaucer();
            _saucer.set(saucer);
            layer->addChild(saucer);
        }
        GameObject::playSoundAt(findResource<Sound>("saucerEngine"), Vec3(-halfW, 0.0f, 0.0f), 0.0f,
                                0.0f);
    }
    // Stands after the step that makes the saucer, so that the same tick can put it in its place.
    // The view spans 3 to 5 half widths here, so the saucer starts hidden at 2.75 and stops just
    // right of the middle. At 22.5 seconds the share is 2.5 / 5 = 0.5.
    if (_saucer.get() && t >= 20.0 && t <= 25.0) {
        moveSaucer(Vec3(2.75f * halfW, kSaucerY, 0.0f), Vec3(4.1f * halfW, kSaucerY, 0.0f),
                   (float(t) - 20.0f) / 5.0f, 2);
    }
    if (reaches(t, dt, 25.0)) playSound("doorBell");
    if (reaches(t, dt, 27.0)) saucerSays(TEXT_CUTSCENEMEANWHILE1X3, 3.0);
    if (reaches(t, dt, 30.0)) moveEye(-30.0f, 55.0f);
    if (reaches(t, dt, 31.0)) moveEye(-46.0f, -75.0f);
    if (reaches(t, dt, 34.0)) saucerSays(TEXT_CUTSCENEMEANWHILE1X4, 5.0);
    if (reaches(t, dt, 40.0)) {
        logAction("eye glows");
        setEyeGlow(1.0f);
    }
    if (reaches(t, dt, 41.0)) playSound("yolkBeamCharge");
    if (reaches(t, dt, 42.3)) {
        beam(-115.0f, 115.0f, 0.5f);
        _beamHum.play();
        saucerSays(TEXT_CUTSCENEMEANWHILE1X5, 3.0);
    }
    if (reaches(t, dt, 43.3)) beam(-103.0f, 44.0f, 0.6f);
    if (reaches(t, dt, 44.3)) beam(-42.0f, 166.0f, 0.7f);
    if (reaches(t, dt, kFleeStart)) {
        beam(-11.0f, 50.0f, 0.8f);
        logAction("saucer flees");
        findResource<Sound>("saucerEngine")->playAtPitch(1.5f);
    }
    // The limits are rounded to float just like the times in the share below. A plain double limit
    // could let in a time whose share falls slightly outside 0 to 1. At 46.3 seconds the share is
    // about 0.5.
    if (_saucer.get() && t >= double(float(kFleeStart)) && t <= double(float(kBlast))) {
        moveSaucer(Vec3(4.1f * halfW, kSaucerY, 0.0f), Vec3(3.1f * halfW, kSaucerY, 0.0f),
                   (float(t) - float(kFleeStart)) * 0.5f, 1);
    }
    if (reaches(t, dt, 46.3)) beam(25.0f, 130.0f, 0.9f);
    if (reaches(t, dt, kBlast)) blowUpSaucer();
    if (reaches(t, dt, 47.8)) {
        logAction("beams vanish");
        if (JexBase* layer = _actionLayer.get()) layer->releaseAllChildren();
        // The saucer has gone with the layer's children, so the reference is cleared with them.
        _saucer.set(nullptr);
        _beamHum.stop();
    }
    if (reaches(t, dt, 49.8)) setEyeGlow(0.0f);
    if (reaches(t, dt, 51.8)) narrate(TEXT_CUTSCENEMEANWHILE1X6, 3.0);
    if (reaches(t, dt, 55.8)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 57.8)) finish();
    // Comes last, so that the children tick after the script has added and placed them.
    ContextCutscene::tickContents(t, dt);
}
