/*
 * Covers the screen with two black spiral arms whose reach and width follow one fade level.
 * Ticking moves the level toward its target, and drawing rebuilds the strips from that level, then
 * draws them twice at angles half a turn apart. Both arms share the same vertices, so only the
 * rotation differs between the two passes.
 */
#include "shell/ScreenFader.h"

#include <algorithm>
#include <cmath>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "gfx/JexGraphics.h"
#include "shell/EffectDetail.h"

namespace {

// Half a turn apart, each arm starting beyond a corner.
constexpr float kArmAngles[2] = {float(kPiDouble / 4), float(5 * kPiDouble / 4)};
// The width of an arm at level 1: wider than the gap between the turns of
// the two arms at 800 x 600, so that they cover the screen.
constexpr float kFullWidth = 150.0f;
// Black with zero alpha, so a feather fades in opacity alone and keeps its colour.
constexpr uint32_t kClearBlack = 0x00000000u;

void setVertex(Vertex& v, float radius, float cosA, float sinA, uint32_t colour) {
    v.u = 0.0f;
    v.v = 0.0f;
    v.x = radius * cosA;
    v.y = radius * sinA;
    v.z = 0.0f;
    v.setColour(colour);
}

}  // namespace

ScreenFader::ScreenFader() {
    bSkipVisibility = true;
}

ScreenFader::~ScreenFader() = default;

void ScreenFader::tick(double, double dt) {
    const float step = float(dt);
    if (_target > _level) {
        // The clamp stops the level at the target instead of swinging around it: 0.95 plus a step
        // of 0.1 ends at 1 when the target is 1.
        _level = std::min(_level + step, _target);
    } else if (_target < _level) {
        _level = std::max(_level - step, _target);
    }
}

void ScreenFader::buildArms(int fovWidth, int fovHeight) {
    const float level = _level;
    const float halfWidth = float(fovWidth / 2);
    const float halfHeight = float(fovHeight / 2);
    // Half the view's diagonal, the distance from centre to corner: 500 for 800 x 600.
    const float reach = std::sqrt(halfWidth * halfWidth + halfHeight * halfHeight);
    // The arm starts two turns out and unwinds inward as the level grows: one turn at level 0.25,
    // both turns from 0.5 on, where its end reaches angle 0 and so the centre.
    const float spin = level < 0.0f ? 0.0f : float(-4 * kPiDouble) * std::min(1.0f, 2 * level);
    const float width = kFullWidth * level;
    const float fullShare = std::clamp(2 * level - 1, 0.0f, 1.0f);
    for (int i = 0; i < STEPS; ++i) {
        const float t = float(i) / float(STEPS - 1);
        const float angle = float(4 * kPiDouble) + spin * t;
        const float cosA = std::cos(angle);
        const float sinA = std::sin(angle);
        // The arm tapers to nothing at its inner end until the level passes
        // one half, and has its full width everywhere at level 1.
        const float w = width * (1 - t * (1 - fullShare));
        // The radius falls in step with the angle, and the second term pushes the outer end out by
        // half its width. At level 1 and reach 500, the first point spans 425 to 575.
        const float r = angle / float(4 * kPiDouble) * reach + 0.5f * (1 - t) * w;
        // A negative radius would put the inner edge on the far side of the centre, so it stops at
        // 0.
        const bool bInside = r - w > 0;
        const float inner = bInside ? r - w : 0.0f;
        const float innerEdge = bInside ? inner + 1 : 1.0f;
        setVertex(_solid.vertices[2 * i], r, cosA, sinA, kBlackWord);
        setVertex(_solid.vertices[2 * i + 1], inner, cosA, sinA, kBlackWord);
        // Each feather starts one unit inside the solid arm, leaving no seam, and fades out a
        // quarter of the width beyond it. For an arm from 400 to 500, the outer one runs from 499
        // to 525 and the inner one from 401 to 375.
        setVertex(_outerFeather.vertices[2 * i], inner + 1.25f * (r - inner), cosA, sinA,
                  kClearBlack);
        setVertex(_outerFeather.vertices[2 * i + 1], r - 1, cosA, sinA, kBlackWord);
        setVertex(_innerFeather.vertices[2 * i], innerEdge, cosA, sinA, kBlackWord);
        setVertex(_innerFeather.vertices[2 * i + 1], r - 1.25f * (r - inner), cosA, sinA,
                  kClearBlack);
    }
    VertexBuffer::countWrite();
    VertexBuffer::countWrite();
    VertexBuffer::countWrite();
}

void ScreenFader::draw() {
    JexGraphics* graphics = JexGraphics::current();
    if (_level <= 0.0f || !graphics) return;
    buildArms(graphics->fovWidth, graphics->fovHeight);
    const bool bFeathers = drawsFeathers();
    for (float angle : kArmAngles) drawArm(angle, bFeathers);
}

void ScreenFader::drawArm(float angle, bool bFeathers) {
    JexGraphics* graphics = JEX->_graphics.get();
    rotation.z = angle;
    // The new angle must reach the transform before it is loaded below, or the arm would be drawn
    // at the previous angle.
    updateVisuals();
    // Without a skin this only loads the transform.
    Renderable::draw();
    graphics->setBlending(false);
    _solid.draw(nullptr, PRIMITIVE_TRIANGLE_STRIP);
    // Blending goes back on before the early return, so it is left on whether or not the feathers
    // are drawn.
    graphics->setBlending(true);
    if (!bFeathers) return;
    _outerFeather.draw(nullptr, PRIMITIVE_TRIANGLE_STRIP);
    _innerFeather.draw(nullptr, PRIMITIVE_TRIANGLE_STRIP);
}

bool ScreenFader::drawsFeathers() {
    return EffectDetail::isSetHigh() && !JEX->_graphics->bBrokenAlphaOp;
}
