/*
 * Sets up a centred, shadowless text box with a fixed fade-out, then moves it by velocity times
 * the time step after the base class has aged it.
 */
#include "text/FloatingText.h"

#include "gfx/FontQuad.h"

namespace {

constexpr double kFadeOut = 0.25;

}  // namespace

FloatingText::FloatingText(FontQuad* font, float x, float y, float z, const UString& text,
                           UColor color, float vx, float vy, float vz, double lifetime)
    : TextBox(x, y, z, text, font, color), velocity(vx, vy, vz) {
    // The parameter hides the inherited member of the same name, hence this->.
    this->lifetime = lifetime;
    fadeOutTime = kFadeOut;
    bShadow = false;
    fontFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_CAPITAL_DOWN;
}

void FloatingText::tick(double t, double dt) {
    TextBox::tick(t, dt);
    const float step = float(dt);
    position = Vec3(position.x + velocity.x * step, position.y + velocity.y * step,
                    position.z + velocity.z * step);
    updateVisuals();
}
