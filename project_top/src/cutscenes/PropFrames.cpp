/*
 * Turns a phase in [0, 1) into a skin index and looks that skin up with a bounds check; the props
 * keep the phase themselves.
 */
#include "cutscenes/PropFrames.h"

#include <cmath>

#include "core/ErrorManager.h"
#include "gfx/Texture.h"

int PropFrames::saw(float phase, int n) {
    return int(phase * float(n - 1));
}

int PropFrames::pingPong(float phase, int n) {
    // With n = 5, a phase of 0.25 gives tri = 0.5 and frame 2, and so does 0.75 on the way back.
    const float tri = phase < 0.5f ? 2.0f * phase : 2.0f * (1.0f - phase);
    return int(float(n - 1) * tri);
}

float PropFrames::advance(float phase, float rate, double dt) {
    return std::fmod(phase + rate * float(dt), 1.0f);
}

Skin* PropFrames::frame(Texture* texture, int i) {
    JEX_ASSERT_TEXT(i >= 0 && size_t(i) < texture->skins.size(), "Prop frame out of range.");
    return texture->skins[size_t(i)].get();
}

int PropFrames::count(const Texture* texture) {
    return int(texture->skins.size());
}
