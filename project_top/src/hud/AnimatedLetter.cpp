/*
 * Takes a letter through waiting, popping in, standing and fading, with each phase worked out from
 * its age in tick(), so no phase is stored. popScale() gives the growth curve for the pop-in.
 */
#include "hud/AnimatedLetter.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "gfx/Skin.h"

namespace {

// Three quarters of a half turn: the arch rises past its peak and settles
// near sin(3/4 pi) * sqrt(2) = 1.
constexpr float kArch = 3 * kPi / 4;
constexpr float kArchHeight = 1.414f;
constexpr float kSettled = 0.99984896f;

}  // namespace

AnimatedLetter::AnimatedLetter(Skin* letterSkin, float restX, float restY, float restZ, float rise,
                               double start, double life)
    : _restX(restX), _restY(restY), _restZ(restZ), _start(start), _life(life), _rise(rise) {
    if (letterSkin) {
        skin = letterSkin;
        _restX += letterSkin->width / 2.0f;
    }
    bSkipVisibility = true;
}

float AnimatedLetter::popScale(float f) {
    if (f < 0.0f) return 0.0f;
    if (f > 1.0f) return kSettled;
    return std::sin(f * kArch) * kArchHeight;
}

void AnimatedLetter::tick(double t, double dt) {
    Renderable::tick(t, dt);
    const double age = timeInState;
    const double end = _start + _life;
    if (age > end) {
        bDead = true;
        return;
    }
    if (!skin) return;
    float s = 1.0f;
    if (age < _start + POP_TIME) {
        s = popScale(static_cast<float>((age - _start) / POP_TIME));
    } else {
        const double m = std::clamp((age - (end - FADE_TIME)) / FADE_TIME, 0.0, 1.0);
        // Squaring m makes the fade start gently: halfway through, alpha is still 191.
        color.a = static_cast<uint8_t>(255.0 - 255.0 * m * m);
    }
    setScale(s);
    // _restX is the symbol's centre here. With a left edge of 100 and a width of 20, the letter
    // starts at 110 with scale 0 and reaches 100 at scale 1.
    position = Vec3(_restX - s * skin->width / 2.0f, _restY + s * _rise, _restZ);
    updateVisuals();
}
