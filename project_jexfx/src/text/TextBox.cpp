/*
 * Runs a text's life on one clock: tick uses up the start delay, then advances age towards
 * lifetime and derives the alpha from it, while draw shows the text only between those two ends.
 */
#include "text/TextBox.h"

#include <algorithm>

#include "gfx/FontQuad.h"

namespace {

// The shadow sits below the text and is at most a quarter opaque.
constexpr float kShadowDrop = -4.0f;
constexpr float kShadowOpacity = 64.0f;

}  // namespace

TextBox::TextBox(float x, float y, float z, const UString& text, FontQuad* font, UColor color)
    : font(font), text(text) {
    position = Vec3(x, y, z);
    this->color = color;
    updateVisuals();
}

void TextBox::tick(double, double dt) {
    if (startDelay > 0.0) {
        startDelay -= dt;
        // The frame that ends the delay ages the text by its whole dt: with 0.1 left and a dt of
        // 0.5, age grows by 0.5.
        if (startDelay > 0.0) return;
    }
    if (age >= lifetime) {
        if (bDeleteWhenDone) bDead = true;
        return;
    }
    age = std::min(age + dt, lifetime);
    if (fadeInTime <= 0.0 && fadeOutTime <= 0.0) return;
    float share;
    if (age < fadeInTime) {
        share = float(age / fadeInTime);
    } else if (age > lifetime - fadeOutTime) {
        share = float((lifetime - age) / fadeOutTime);
    } else {
        color.a = 255;
        return;
    }
    color.a = uint8_t(int(share * 255.0f));
}

void TextBox::draw() {
    if (bHidden || startDelay > 0.0 || age >= lifetime) return;
    if (!bShadow) {
        font->drawText(this, fontFlags, text);
        return;
    }
    font->drawTextShadowed(this, fontFlags, text, 0.0f, kShadowDrop, 0.0f, shadowColor());
}

UColor TextBox::shadowColor() const {
    // Alpha 255 gives 64, alpha 128 gives 32.
    return UColor(0, 0, 0, uint8_t(int(color.a / 255.0f * kShadowOpacity)));
}

void TextBox::setText(const UString& newText, double newLifetime, double newStartDelay) {
    text = newText;
    lifetime = newLifetime;
    startDelay = newStartDelay;
    age = 0.0;
}

void TextBox::fadeOutNow() {
    if (text.isEmpty()) return;
    // At age 3 with a fade of 0.25 the end moves to 3.25; min keeps an earlier end.
    lifetime = std::min(lifetime, age + fadeOutTime);
    startDelay = 0.0;
}
