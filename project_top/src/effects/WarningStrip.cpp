/*
 * Builds a textured ring and a child label once, then turns the ring each tick and sets its alpha
 * from the elapsed time. The label gets the same lifetime and fade times and fades by itself.
 */
#include "effects/WarningStrip.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "shapes/RingQuad.h"
#include "shell/EffectDetail.h"
#include "shell/Global.h"
#include "text/TextBox.h"

namespace {
constexpr double kFade = 0.5;
constexpr float kTurnSpeed = 0.125f;
constexpr float kTapeLength = 256.0f;
// Raised by half the font's symbol height: the text is centred on the point.
constexpr int32_t kRaiseHalf = 16;
}  // namespace

WarningStrip::WarningStrip(float x, float y, float z, float radius, UColor colour,
                           const UString& text) {
    bOwnsSkin = true;
    Quad* tape = findResource<Quad>("warningStrip:0");
    auto* ring = new RingQuad(EffectDetail::ringSegments());
    ring->copyTextureFrom(*tape, tapeRepeats(radius));
    // The tape's top row lies outside.
    ring->setRadii(radius + tape->height / 2, radius - tape->height / 2);
    color = colour;
    const Vec3 where(x, y, z);
    set(ring, &where, nullptr, nullptr);
    auto* label = new TextBox(x, y, z, text, GLOBAL->_fontSmallOutline, colour);
    label->fontFlags += kRaiseHalf;
    label->bShadow = false;
    label->lifetime = _duration;
    label->fadeInTime = kFade;
    label->fadeOutTime = kFade;
    addLast(label);
}

WarningStrip::~WarningStrip() {}

float WarningStrip::tapeRepeats(float radius) {
    // A radius of 100 has a circumference of 628.3, or 2.45 tapes, which becomes 2.25 repeats.
    // Below a radius of about 10.2 the result is 0.
    const double circumference = kTwoPiDouble * double(radius);
    return float(std::trunc(circumference / kTapeLength * 4.0) * 0.25);
}

void WarningStrip::tick(double t, double dt) {
    JexBase::tick(t, dt);
    rotation.z += kTurnSpeed * float(dt);
    updateVisuals();
    // The time is advanced only at the end, so the first tick draws at alpha 0.
    const double e = _elapsed;
    double share = 1.0;
    if (e < kFade) {
        share = std::clamp(2.0 * e, 0.0, 1.0);
    } else if (_duration - e < kFade) {
        // With a duration of 3, an elapsed 2.75 is halfway through the fade: share 0.5, alpha 127.
        share = 1.0 - std::clamp((e - (_duration - kFade)) / kFade, 0.0, 1.0);
    }
    color.a = uint8_t(int(255.0 * share));
    _elapsed += dt;
    if (_elapsed > _duration) bDead = true;
}

void WarningStrip::draw() {
    Renderable::draw();
    JexBase::draw();
}
