/*
 * Shows one picture and adds glints as children on a timer, which is set again each time it runs
 * out.
 */
#include "cutscenes/PropGalaxy.h"

#include "core/CosmeticRandom.h"
#include "cutscenes/ContextCutscene.h"
#include "cutscenes/PropGlint.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"

PropGalaxy::PropGalaxy() {
    auto* picture = new Renderable();
    picture->set(findResource<Skin>("galaxy:0"), nullptr, nullptr, nullptr);
    addChild(picture);
}

void PropGalaxy::tick(double t, double dt) {
    JexBase::tick(t, dt);
    // Strictly greater, so a first tick at t = 0 does nothing yet.
    if (!(t > _nextTwinkle)) return;
    if (_nextTwinkle != 0.0) {
        // The bracket runs from -0.9 to 0.9, and half the view's height turns it into an offset
        // from the centre.
        const float y = Camera::fovHeight() * (cosmeticRandom() * 1.8f - 0.9f) * 0.5f;
        const float x = Camera::fovWidth() * (cosmeticRandom() * 1.8f - 0.9f) * 0.5f;
        addChild(new PropGlint(x, y, 0.0f));
    }
    _nextTwinkle = t + double(cosmeticRandom()) * 0.9 + 0.1;
}
