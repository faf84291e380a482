#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

#include "fonts/ButtonIcon.h"

namespace {

using mkfonts::ButtonIcon;
using mkfonts::GlyphBitmap;

int at(const GlyphBitmap& key, int x, int y) {
    return key.coverage[size_t(y) * size_t(key.width) + size_t(x)];
}

// How far two keys differ, pixel by pixel, with the second read through a
// change of places.
long differenceThrough(const GlyphBitmap& a, const GlyphBitmap& b,
                       const std::function<std::pair<int, int>(int, int)>& place) {
    long difference = 0;
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            const auto [bx, by] = place(x, y);
            difference += std::abs(at(a, x, y) - at(b, bx, by));
        }
    }
    return difference;
}

// The arrow keys show one arrow turned four ways, at every size: the left
// arrow is the right one mirrored, up and down are it turned. And it is an
// arrow, not a dash: mirrored end for end it differs from itself by the
// worth of four pixels at least, on the smallest key too.
TEST(ButtonIconTest, TheArrowKeysShowOneArrowTurnedFourWays) {
    for (int capTop : {7, 9, 12, 20}) {
        SCOPED_TRACE(capTop);
        const GlyphBitmap right = ButtonIcon::drawArrowKey(0x2192, capTop);
        const GlyphBitmap left = ButtonIcon::drawArrowKey(0x2190, capTop);
        const GlyphBitmap up = ButtonIcon::drawArrowKey(0x2191, capTop);
        const GlyphBitmap down = ButtonIcon::drawArrowKey(0x2193, capTop);
        const int last = right.width - 1;
        ASSERT_EQ(right.width, capTop + 2);
        const auto mirrored = [&](int x, int y) { return std::make_pair(last - x, y); };
        EXPECT_LE(differenceThrough(left, right, mirrored), 255 * 2);
        EXPECT_LE(differenceThrough(down, right, [](int x, int y) { return std::make_pair(y, x); }),
                  255 * 2);
        EXPECT_LE(
            differenceThrough(up, right, [&](int x, int y) { return std::make_pair(last - y, x); }),
            255 * 2);
        EXPECT_GE(differenceThrough(right, right, mirrored), 255L * 4);
    }
    EXPECT_TRUE(ButtonIcon::isArrow(0x2193));
    EXPECT_FALSE(ButtonIcon::isArrow('?'));
}

}  // namespace
