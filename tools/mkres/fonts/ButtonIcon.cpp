#include "fonts/ButtonIcon.h"

#include <algorithm>
#include <cmath>

namespace mkfonts {

namespace {

struct IconSign {
    int symbol;
    uint32_t sign;
};

// cancel, left, right, up, down, back, next, help
constexpr IconSign kIcons[] = {{2, 0x2715}, {3, 0x2190}, {4, 0x2192},  {5, 0x2191},
                               {6, 0x2193}, {9, 0x25C0}, {10, 0x25B6}, {13, '?'}};

constexpr int kSamples = 4;

// How much of the pixel (x, y) a rounded square of the side and corner
// radius covers, 0 to 255, from kSamples x kSamples points.
int keyCoverage(int x, int y, int side, float radius) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const float px = float(x) + (float(sx) + 0.5f) / kSamples;
            const float py = float(y) + (float(sy) + 0.5f) / kSamples;
            const float cx = std::clamp(px, radius, float(side) - radius);
            const float cy = std::clamp(py, radius, float(side) - radius);
            const float dx = px - cx;
            const float dy = py - cy;
            if (dx * dx + dy * dy <= radius * radius) ++inside;
        }
    }
    return inside * 255 / (kSamples * kSamples);
}

// Whether the point (u, v) of a unit key lies on an arrow pointing right:
// a shaft from the left and a head as wide as half the key, big enough to
// read as an arrow even on the smallest font's keys.
bool onRightArrow(float u, float v) {
    const float dv = std::fabs(v - 0.5f);
    if (u >= 0.16f && u <= 0.5f && dv <= 0.1f) return true;
    return u >= 0.42f && u <= 0.84f && dv <= 0.32f * (0.84f - u) / 0.42f;
}

// The share of the pixel (x, y), 0 to 255, that the arrow of an arrow sign
// covers on a key of the side.
int arrowCoverage(uint32_t sign, int x, int y, int side) {
    int inside = 0;
    for (int sy = 0; sy < kSamples; ++sy) {
        for (int sx = 0; sx < kSamples; ++sx) {
            const float px = (float(x) + (float(sx) + 0.5f) / kSamples) / float(side);
            const float py = (float(y) + (float(sy) + 0.5f) / kSamples) / float(side);
            bool on = false;
            switch (sign) {
                case 0x2190:
                    on = onRightArrow(1.0f - px, py);
                    break;
                case 0x2191:
                    on = onRightArrow(1.0f - py, px);
                    break;
                case 0x2192:
                    on = onRightArrow(px, py);
                    break;
                default:
                    on = onRightArrow(py, px);
                    break;
            }
            if (on) ++inside;
        }
    }
    return inside * 255 / (kSamples * kSamples);
}

}  // namespace

bool ButtonIcon::isArrow(uint32_t sign) {
    return sign >= 0x2190 && sign <= 0x2193;
}

uint32_t ButtonIcon::signOf(int symbol) {
    for (const IconSign& icon : kIcons)
        if (icon.symbol == symbol) return icon.sign;
    return 0;
}

int ButtonIcon::signSize(int capTop) {
    return std::max(6, (capTop + 2) * 4 / 5);
}

GlyphBitmap ButtonIcon::drawArrowKey(uint32_t sign, int capTop) {
    GlyphBitmap key = drawKey(capTop);
    const int side = key.width;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            uint8_t& cover = key.coverage[size_t(y) * size_t(side) + size_t(x)];
            cover = uint8_t(cover * (255 - arrowCoverage(sign, x, y, side)) / 255);
        }
    }
    return key;
}

GlyphBitmap ButtonIcon::drawKey(int capTop) {
    const int side = capTop + 2;
    GlyphBitmap key;
    key.width = key.height = side;
    key.left = 0;
    key.top = capTop + 1;
    key.advance = side;
    key.coverage.resize(size_t(side) * size_t(side));
    const float radius = float(side) / 4.0f;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x)
            key.coverage[size_t(y) * size_t(side) + size_t(x)] =
                uint8_t(keyCoverage(x, y, side, radius));
    return key;
}

GlyphBitmap ButtonIcon::draw(const FreeTypeFace& signFace, uint32_t sign, int capTop) {
    // An arrow is drawn, not taken from the sign face: the face's arrows have
    // heads too small to tell them from dashes on small keys.
    if (isArrow(sign)) return drawArrowKey(sign, capTop);
    GlyphBitmap key = drawKey(capTop);
    const int side = key.width;
    // The sign's ink centred on the key and taken out of it.
    const GlyphBitmap mark = signFace.render(sign);
    const int offsetX = (side - mark.width) / 2;
    const int offsetY = (side - mark.height) / 2;
    for (int y = 0; y < mark.height; ++y) {
        for (int x = 0; x < mark.width; ++x) {
            const int kx = offsetX + x;
            const int ky = offsetY + y;
            if (kx < 0 || ky < 0 || kx >= side || ky >= side) continue;
            uint8_t& cover = key.coverage[size_t(ky) * size_t(side) + size_t(kx)];
            cover = uint8_t(cover * (255 - mark.at(x, y)) / 255);
        }
    }
    return key;
}

}  // namespace mkfonts
