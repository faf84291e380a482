/*
 * Builds a textured strip along a path: the constructor makes the quad that the prop owns, and
 * layAlongPath sizes its buffer and writes one vertex to each side of the path at every step.
 */
#include "cutscenes/PropLadder.h"

#include <algorithm>
#include <cmath>

#include "core/MathConstants.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "gfx/VertexBuffer.h"
#include "shapes/QuadStripLayout.h"
#include "world/BezierPath.h"

namespace {

constexpr float kQuarterTurn = kHalfPi;

// The ladder's skin: the whole vertex buffer as one strip, however long.
class LadderStrip : public Quad {
public:
    void draw(Renderable* drawable) override { drawWholeStrip(*this, drawable); }
};

}  // namespace

PropLadder::PropLadder() {
    bOwnsSkin = true;
    bSkipVisibility = true;
    _quad = new LadderStrip();
    _quad->pTexture = findResource<Texture>("ladder");
    _quad->fitToTexture();
    set(_quad, nullptr, nullptr, nullptr);
}

int PropLadder::vertexCount(float length) {
    const float l = std::max(0.0f, length);
    // A length of 30 gives int(2.5 + 2) = 4 pairs, at 0, 12, 24 and 30, so 8 vertices. A length of
    // 24 also gives 4 pairs, the last two at the same place.
    return 2 * int(l / PAIR_SPACING + 2.0f);
}

void PropLadder::layAlongPath(const BezierPath& path, float length) {
    const float l = std::max(0.0f, length);
    const int count = vertexCount(l);
    VertexBuffer& buffer = _quad->vertexBuffer;
    if (buffer.vertexCount != count) buffer.resize(count);
    const Texture* texture = _quad->pTexture;
    const float rowHeight = texture->skins.empty() ? 0.0f : texture->skins[0]->height;
    const float half = 0.5f * rowHeight;
    for (int i = 0; i < count; ++i) {
        // Vertices 2k and 2k + 1 share one distance, and the clamp puts the last pair exactly at
        // the end instead of past it.
        const float d = std::min(PAIR_SPACING * float(i / 2), l);
        float heading = 0.0f;
        const Vec3 p = path.evaluate(d, &heading);
        const float side = i % 2 == 0 ? heading + kQuarterTurn : heading - kQuarterTurn;
        Vertex& v = buffer.vertices[i];
        v.x = p.x + half * std::cos(side);
        v.y = p.y + half * std::sin(side);
        v.z = p.z;
        v.u = d / float(texture->realWidth);
        v.v = i % 2 == 0 ? 0.0f : rowHeight / float(texture->realHeight);
    }
    VertexBuffer::countWrite();
}
