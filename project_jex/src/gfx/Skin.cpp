/*
 * Provides the origin, hit test and one-off drawing shared by the skins.
 */
#include "gfx/Skin.h"

#include "gfx/Renderable.h"

JEX_REGISTER_CLASS_BY_NAME(Skin, "Skin", JexBase, Creation::NONE);

Skin::Skin() {}

Skin::~Skin() {}

void Skin::applyOrigin(Matrix4& m) const {
    Matrix4 shift;
    shift[12] = -origin.x;
    shift[13] = -origin.y;
    shift[14] = -origin.z;
    m = m * shift;
}

bool Skin::isPointInside(float x, float y) const {
    // Half-open, so a point on the edge between two adjoining skins belongs to one of them.
    return -width / 2 <= x && x < width / 2 && -height / 2 <= y && y < height / 2;
}

void Skin::setOriginAnchor(int code) {
    if (code < 0 || code > 9) return;
    if (code == 0) code = 5;
    // Code 7 gives kx = -1 and ky = 1, so the origin becomes (-width / 2, height / 2).
    const int kx = (code - 1) % 3 - 1;
    const int ky = (code - 1) / 3 - 1;
    origin = Vec3(float(kx) * width / 2, float(ky) * height / 2, 0.0f);
}

void Skin::drawAt(Skin* skin, const Vec3& position, UColor colour) {
    Renderable drawable;
    // Must precede set(), which would otherwise compute bounds.
    drawable.bSkipVisibility = true;
    drawable.color = colour;
    drawable.set(skin, &position, nullptr, nullptr);
    drawable.draw();
}
