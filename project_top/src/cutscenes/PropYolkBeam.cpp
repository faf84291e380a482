/*
 * Lays a wave strip between two points and adds a flare child for each end. setEnds works out
 * length, widths and angle; tick scrolls the texture, shapes the strip again from the stored
 * values and gives the flares a new random size. The flares are reached through references that
 * may have become empty, so each use checks them.
 */
#include "cutscenes/PropYolkBeam.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "shapes/WaveQuadStrip.h"

namespace {

// The texture scrolls through one 256-unit period.
constexpr float kScrollPeriod = 256.0f;

Renderable* newFlare() {
    auto* flare = new Renderable();
    flare->set(findResource<Skin>("flareSmall:3"), nullptr, nullptr, nullptr);
    return flare;
}

}  // namespace

PropYolkBeam::PropYolkBeam() {
    bOwnsSkin = true;
    auto* beam = new WaveQuadStrip();
    beam->copyTextureFrom(*findResource<Quad>("taperBeamYolk:0"));
    beam->bPositionUV = true;
    // The beam has no extent until setEnds gives it one.
    beam->setShape(0.0f, 0.0f, 0.0f);
    set(beam, nullptr, nullptr, nullptr);
    Renderable* startFlare = newFlare();
    addChild(startFlare);
    _startFlare.set(startFlare);
    Renderable* endFlare = newFlare();
    addChild(endFlare);
    _endFlare.set(endFlare);
}

WaveQuadStrip* PropYolkBeam::strip() const {
    // The cast holds because the constructor sets a WaveQuadStrip as the skin; it must not be
    // replaced by a skin of another type.
    return static_cast<WaveQuadStrip*>(skin);
}

void PropYolkBeam::setEnds(float x0, float y0, float z0, float x1, float y1, float z1) {
    const float dx = x1 - x0;
    const float dy = y1 - y0;
    const float dz = z1 - z0;
    _length = std::sqrt(dx * dx + dy * dy + dz * dz);
    // The width scale is read here for the strip but in every tick for the flares, so a changed
    // scale reaches the strip only with the next setEnds.
    _width = 16.0f * _widthScale;
    _bulgeWidth = 2.0f * _width;
    strip()->setShape(_length, _width, _bulgeWidth);
    const Vec3 middle((x0 + x1) / 2.0f, (y0 + y1) / 2.0f, (z0 + z1) / 2.0f);
    // The turn is about z alone: a difference in depth adds to the length but not to the angle.
    const Vec3 turn(0.0f, 0.0f, std::atan2(dy, dx));
    set(nullptr, &middle, &turn, nullptr);
    const Vec3 start(x0, y0, z0);
    const Vec3 end(x1, y1, z1);
    if (Renderable* flare = _startFlare.get()) flare->set(nullptr, &start, nullptr, nullptr);
    if (Renderable* flare = _endFlare.get()) flare->set(nullptr, &end, nullptr, nullptr);
}

void PropYolkBeam::tick(double, double dt) {
    WaveQuadStrip* beam = strip();
    beam->uvOffset.x = std::fmod(beam->uvOffset.x + _scrollSpeed * float(dt), kScrollPeriod);
    beam->setShape(_length, _width, _bulgeWidth);
    if (Renderable* flare = _startFlare.get()) {
        flare->setScale(_widthScale * (0.75f + 0.5f * cosmeticRandom()));
    }
    if (Renderable* flare = _endFlare.get()) {
        flare->setScale(_widthScale * (0.75f + 0.5f * cosmeticRandom()));
    }
}

void PropYolkBeam::draw() {
    Renderable::draw();
    JexBase::draw();
}
