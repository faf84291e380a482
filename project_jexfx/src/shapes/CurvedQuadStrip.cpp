/*
 * Lays out vertex pairs along an arc and maps points between the straight and the bent strip.
 * copyTextureFrom and resetStrip go through fitToTexture, which derives size and UVs and ends in
 * layoutArc; setBend calls layoutArc directly, since a bend changes neither. Layout and maps share
 * _bend and _radius, so these must always change together. The spare maps read the pair that
 * setBend saved.
 */
#include "shapes/CurvedQuadStrip.h"

#include <cmath>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "gfx/Colours.h"
#include "gfx/Texture.h"
#include "shapes/QuadStripLayout.h"

namespace {

constexpr float kStraight = 0.001f;

bool isStraight(float bend) {
    return std::fabs(bend) < kStraight;
}

// Without a JEX the frame is 0, and as _bendFrame starts at -1 the first setBend still saves the
// old shape.
int currentFrame() {
    return JEX ? JEX->_frameCount : 0;
}

}  // namespace

CurvedQuadStrip::CurvedQuadStrip() {}

CurvedQuadStrip::~CurvedQuadStrip() {}

void CurvedQuadStrip::copyTextureFrom(const Quad& source) {
    pTexture = source.pTexture;
    fitToTexture();
    uvRect = source.uvRect;
    // The fit before used the old UV rectangle, so size and UVs must be derived again.
    fitToTexture();
}

void CurvedQuadStrip::resetStrip() {
    // The resize has to come first, because the layout loops run over _pairs and not over the
    // buffer's size. At least 2 pairs are needed, since stations divide by _pairs - 1.
    vertexBuffer.resize(2 * _pairs);
    for (int i = 0; i < vertexBuffer.vertexCount; ++i) {
        vertexBuffer.vertices[i].z = 0.0f;
        vertexBuffer.vertices[i].setColour(kWhiteWord);
    }
    fitToTexture();
}

void CurvedQuadStrip::fitToTexture() {
    if (!pTexture) return;
    width = float(pTexture->uvWidth) * (uvRect.uRight - uvRect.uLeft);
    height = std::fabs(uvRect.vTop - uvRect.vBottom) * float(pTexture->uvHeight);
    _halfWidth = width / 2;
    _halfHeight = height / 2;
    for (int i = 0; i < _pairs; ++i) {
        const float t = float(i) / float(_pairs - 1);
        const float u = uvRect.uRight + t * (uvRect.uLeft - uvRect.uRight);
        Vertex& upper = vertexBuffer.vertices[2 * i];
        Vertex& lower = vertexBuffer.vertices[2 * i + 1];
        upper.u = lower.u = u;
        upper.v = uvRect.vTop;
        lower.v = uvRect.vBottom;
    }
    layoutArc();
}

void CurvedQuadStrip::layoutArc() {
    const bool straight = isStraight(_bend);
    // Radius is arc length over angle: a width of 100 gives 50 for a bend of 2 and -50 for -2. A
    // straight strip keeps its stale radius, which the maps never read because they test the bend
    // first.
    if (!straight) _radius = 2 * _halfWidth / _bend;
    for (int i = 0; i < _pairs; ++i) {
        const float t = float(i) / float(_pairs - 1);
        Vertex& upper = vertexBuffer.vertices[2 * i];
        Vertex& lower = vertexBuffer.vertices[2 * i + 1];
        if (straight) {
            upper.x = lower.x = _halfWidth - 2 * _halfWidth * t;
            upper.y = _halfHeight;
            lower.y = -_halfHeight;
            continue;
        }
        // The arc's centre sits above the left end for a positive bend and
        // below it for a negative one.
        const float theta = _bend * (1 - t) - kHalfPi;
        // At the left end t is 1, so theta is -π/2 and the pair lands at x = -_halfWidth, y =
        // ±_halfHeight whatever the bend. That keeps this end fixed.
        const float c = std::cos(theta);
        const float s = std::sin(theta);
        upper.x = -_halfWidth + (_radius - _halfHeight) * c;
        upper.y = _radius + (_radius - _halfHeight) * s;
        lower.x = -_halfWidth + (_radius + _halfHeight) * c;
        lower.y = _radius + (_radius + _halfHeight) * s;
    }
    VertexBuffer::countWrite();
}

void CurvedQuadStrip::setBend(float angle) {
    const float a = isStraight(angle) ? 0.0f : angle;
    // Only the frame's first call saves: going from 0.1 to 0.2 and then 0.3 within one frame keeps
    // 0.1 as the previous bend.
    if (_bendFrame < currentFrame()) {
        _bendFrame = currentFrame();
        _prevBend = _bend;
        _prevRadius = _radius;
    }
    if (a == _bend && !std::isnan(a)) return;
    _bend = a;
    layoutArc();
}

Vec3 CurvedQuadStrip::getHalfSize() const {
    // A half circle of length W has the radius W/π, so its tip lies one diameter away, about 63.7
    // for a width of 100.
    const float widthOverPi = 2 * _halfWidth / kPi;
    return Vec3(-_halfWidth, _halfHeight + widthOverPi + widthOverPi, 0.0f);
}

Vec3 CurvedQuadStrip::bendPoint(const Vec3& p, float bend, float radius) const {
    if (isStraight(bend)) return p;
    // Here s runs from 0 at the left end to 1 at the right, the reverse of t in layoutArc; the
    // resulting angle is the same.
    const float s = (p.x + _halfWidth) / (2 * _halfWidth);
    const float theta = bend * s - kHalfPi;
    const float r = radius - p.y;
    return Vec3(-_halfWidth + r * std::cos(theta), radius + r * std::sin(theta), 0.0f);
}

Vec3 CurvedQuadStrip::straightenPoint(const Vec3& p, float bend, float radius) const {
    if (isStraight(bend)) return p;
    const float dx = p.x + _halfWidth;
    const float dy = p.y - radius;
    const float d = std::sqrt(dx * dx + dy * dy);
    const float phi = std::atan2(dy, dx);
    // A negative bend has a negative radius, so atan2 sees the direction turned by π, and the
    // quarter turn must be taken off instead of added. Either way g is the bend times the share of
    // the length, which the last line undoes.
    const float g = bend >= 0 ? phi + kHalfPi : phi - kHalfPi;
    const float y = bend >= 0 ? radius - d : d + radius;
    return Vec3(-_halfWidth + 2 * _halfWidth * g / bend, y, p.z);
}

Vec3 CurvedQuadStrip::skinToLocal(const Vec3& p) const {
    return bendPoint(p, _bend, _radius);
}

Vec3 CurvedQuadStrip::localToSkin(const Vec3& p) const {
    return straightenPoint(p, _bend, _radius);
}

Vec3 CurvedQuadStrip::skinToLocalSpare(const Vec3& p) const {
    return bendPoint(p, _prevBend, _prevRadius);
}

Vec3 CurvedQuadStrip::localToSkinSpare(const Vec3& p) const {
    // No setBend call in this frame means the current shape is also the previous one.
    if (_bendFrame != currentFrame()) return localToSkin(p);
    return straightenPoint(p, _prevBend, _prevRadius);
}

void CurvedQuadStrip::draw(Renderable* drawable) {
    drawWholeStrip(*this, drawable);
}
