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

}  // namespace

uint32_t ButtonIcon::signOf(int symbol) {
    for (const IconSign& icon : kIcons)
        if (icon.symbol == symbol) return icon.sign;
    return 0;
}

int ButtonIcon::signSize(int capTop) {
    return std::max(6, (capTop + 2) * 4 / 5);
}

GlyphBitmap ButtonIcon::draw(const FreeTypeFace& signFace, uint32_t sign, int capTop) {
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
