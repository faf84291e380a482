/*
 * One phase drives the twinkle's whole life: each tick advances it, derives turn and size from it
 * and ends the glint once it reaches 1.
 */
#include "cutscenes/PropGlint.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

namespace {

const UColor kGlintColours[PropGlint::COLOURS] = {
    {255, 0, 255, 255},   {128, 0, 255, 255},   {0, 255, 255, 255},   {0, 128, 255, 255},
    {255, 128, 255, 255}, {192, 128, 255, 255}, {128, 255, 255, 255}, {128, 192, 255, 255}};

}  // namespace

PropGlint::PropGlint(float x, float y, float z) : _rate(0.5f + 0.5f * cosmeticRandom()) {
    bSkipVisibility = true;
    const Vec3 at(x, y, z);
    // Starts at zero size, which matches sin(0), so the glint doesn't flash at full size before
    // its first tick.
    const Vec3 size(0.0f, 0.0f, 1.0f);
    set(findResource<Skin>("glint:0"), &at, nullptr, &size);
    color = kGlintColours[cosmeticPick(COLOURS)];
}

void PropGlint::tick(double, double dt) {
    _phase += _rate * float(dt);
    rotation.z = 5.0f * _phase;
    setScale(float(std::sin(double(_phase) * kPiDouble)));
    if (_phase >= 1.0f) bDead = true;
}
