#include "widgets/TitleLogo.h"

#include <algorithm>
#include <cmath>

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Skin.h"

namespace {

void setSkin(Renderable& layer, const char* name) {
    layer.set(findResource<Skin>(name), nullptr, nullptr, nullptr);
}

double clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

// 0 to 1 with a fast start and a soft landing.
double easeOut(double x) {
    const double rest = 1.0 - clamp01(x);
    return 1.0 - rest * rest;
}

}  // namespace

TitleLogo::TitleLogo(bool bShowLowerPair) : bShowLowerPair(bShowLowerPair) {
    setSkin(_upperFront, "logo:1");
    setSkin(_upperBack, "logo:0");
    setSkin(_lowerFront, "logo:3");
    setSkin(_lowerBack, "logo:2");
    const Vec3 lower(0.0f, LOWER_PAIR_Y, 0.0f);
    _lowerFront.set(nullptr, &lower, nullptr, nullptr);
    _lowerBack.set(nullptr, &lower, nullptr, nullptr);
    updateVisuals();
}

TitleLogo::~TitleLogo() = default;

void TitleLogo::updateVisuals() {
    TimedSprite::updateVisuals();
    for (Renderable* layer : {&_upperFront, &_upperBack, &_lowerFront, &_lowerBack})
        layer->setParentMatrix(xform);
}

void TitleLogo::tick(double t, double dt) {
    TimedSprite::tick(t, dt);
    _upperFront.color = color;
    _lowerFront.color = color;
    // The back layers pulse between half and all of the logo's alpha, once
    // every pi seconds.
    const uint8_t pulse = uint8_t(int(double(color.a) * (0.75 + 0.25 * std::sin(2.0 * t))));
    _upperBack.color.a = pulse;
    _lowerBack.color.a = pulse;
    // The state clock already counts this frame.
    const double age = timeInState;
    if (age > SWAP_AGE && !bSwapped) swapLowerPair();
    const Vec3 height(1.0f, lowerPairHeight(age), 1.0f);
    _lowerFront.set(nullptr, nullptr, nullptr, &height);
    _lowerBack.set(nullptr, nullptr, nullptr, &height);
}

// A flag rather than the frame's step marks the swap, so that rounding in the
// summed clock can neither skip nor repeat it.
void TitleLogo::swapLowerPair() {
    bSwapped = true;
    const bool bHoliday = JEX->bHoliday;
    setSkin(_lowerFront, bHoliday ? "logoHoliday:1" : "logo:5");
    setSkin(_lowerBack, bHoliday ? "logoHoliday:0" : "logo:4");
}

// Grows in from 2 to 3 s, folds away from 5 to 5.5 s, grows back by 6 s.
float TitleLogo::lowerPairHeight(double age) {
    if (age <= 4.0) return float(easeOut(age - 2.0));
    if (age <= SWAP_AGE) {
        const double fold = clamp01(2.0 * (age - 5.0));
        return float(1.0 - fold * fold);
    }
    return float(easeOut(2.0 * (age - SWAP_AGE)));
}

void TitleLogo::draw() {
    if (bHidden || startDelay > 0.0) return;
    _upperBack.draw();
    _upperFront.draw();
    if (!bShowLowerPair) return;
    _lowerBack.draw();
    _lowerFront.draw();
}
