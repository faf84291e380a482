/*
 * Composes the station from three member sprites. updateVisuals hands the prop's own matrix to
 * each of them as parent, while tick moves and tints only the eye, from two eased values.
 */
#include "cutscenes/PropYolkStar.h"

#include "core/UColor.h"
#include "cutscenes/PropFrames.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

namespace {

const UColor kPlainEye = kWhite;
const UColor kGlowingEye(255, 0, 255, 255);

}  // namespace

PropYolkStar::PropYolkStar(int stage) : _eyeOffset(2, 2.0f, true), _eyeGlow(2, 0.5f, true, false) {
    _eyeGlow.setValue(0.0f);
    Texture* station = findResource<Texture>("introYolkStar");
    _body.set(PropFrames::frame(station, 0), nullptr, nullptr, nullptr);
    _eye.set(PropFrames::frame(station, 1), nullptr, nullptr, nullptr);
    // Skins 0 and 1 are the body and the eye, so the overlays start at 2 and stage 3 needs skin 5.
    _stageOverlay.set(PropFrames::frame(station, stage + 2), nullptr, nullptr, nullptr);
    _eyeOffset.setValue(46.0f, 24.0f, 0.0f);
    // Gives the members their parent matrix at once, before any tick.
    updateVisuals();
}

void PropYolkStar::tick(double t, double dt) {
    _eyeOffset.tick(t, dt);
    _eye.position = _eyeOffset.value;
    _eyeGlow.tick(t, dt);
    lerpColour(_eye.color, kPlainEye, kGlowingEye, _eyeGlow.value);
    // Position and colour were written straight into the eye, so its visuals are refreshed
    // afterwards.
    _eye.updateVisuals();
}

void PropYolkStar::updateVisuals() {
    Renderable::updateVisuals();
    _body.setParentMatrix(xform);
    _stageOverlay.setParentMatrix(xform);
    _eye.setParentMatrix(xform);
}

void PropYolkStar::draw() {
    _body.draw();
    _eye.draw();
    _stageOverlay.draw();
}
