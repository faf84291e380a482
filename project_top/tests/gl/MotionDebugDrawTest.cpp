#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "gfx/MemoryImageFile.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"
#include "world/BezierPath.h"
#include "world/BezierSegment.h"

namespace {

class MotionDebugDrawTest : public WindowFixture {
protected:
    // The colour (without alpha) of the window pixel under a world point.
    // Black outside the window.
    uint32_t colourAt(const MemoryImageFile& image, float x, float y) const {
        const int column = pixelX(x);
        const int row = pixelY(y);
        if (column < 0 || row < 0 || column >= image.width || row >= image.height) {
            return 0xFF000000u;
        }
        return image.pImageData[size_t(row) * size_t(image.width) + size_t(column)] | 0xFF000000u;
    }

    // Whether a pixel within two of the one under the point passes the test.
    template <class Test>
    bool near(const MemoryImageFile& image, float x, float y, Test test) const {
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                if (test(colourAt(image, x + float(dx), y + float(dy)))) return true;
            }
        }
        return false;
    }

    static bool isRed(uint32_t colour) { return colour == 0xFF0000FFu; }

    static bool isGrey(uint32_t colour) {
        const uint32_t r = colour & 0xFF, g = (colour >> 8) & 0xFF, b = (colour >> 16) & 0xFF;
        return r == g && g == b && r >= 128;
    }

    static bool isCyan(uint32_t colour) {
        const uint32_t g = (colour >> 8) & 0xFF;
        return (colour & 0xFF) == 0 && g > 0 && g == ((colour >> 16) & 0xFF);
    }

    static bool isGreen(uint32_t colour) {
        return (colour & 0xFF) == 0 && ((colour >> 8) & 0xFF) > 0 && ((colour >> 16) & 0xFF) == 0;
    }
};

// The curve's samples in red, its tangents in green, its marker in cyan,
// and a step's line through its group's frame from grey to white.
TEST_F(MotionDebugDrawTest, PathsAndStepsShowWhereTheyGo) {
    BezierPath path;
    path.addPoint(Vec3(-300, -200, 0), Vec3(0, 300, 0));
    path.addPoint(Vec3(-100, -200, 0), Vec3(0, -300, 0));

    Renderable group;
    group.position = Vec3(200, 100, 0);
    group.updateVisuals();
    AnimatorSequence sequence;
    sequence._group.set(&group);
    auto* move = new AnimatorMoveTo;
    sequence.addLast(move);
    move->_posFrom = Vec3(0, 0, 0);
    move->_posTo = Vec3(100, 0, 0);

    graphics->clear(0xFF000000u);
    path.draw();
    sequence.draw();
    std::unique_ptr<MemoryImageFile> picture = readPixels();
    EXPECT_TRUE(PngFile::save(
        *picture,
        (std::filesystem::path(ZRK_RUN_DIR).parent_path() / "motion-debug-drawing.png").string()));

    const Vec3 sample =
        static_cast<BezierSegment*>(path.segments._firstChild)->pointAt(8.0f / 31.0f);
    EXPECT_TRUE(near(*picture, sample.x, sample.y, isRed));
    EXPECT_TRUE(near(*picture, -300, 0, isGreen));
    // The end tangent is drawn from the end point along itself.
    EXPECT_TRUE(near(*picture, -100, -280, isGreen));
    // The path's marker stands at its start while the clock reads 0.
    EXPECT_TRUE(near(*picture, -300, -150, isCyan));
    EXPECT_TRUE(near(*picture, 250, 100, isGrey));
    EXPECT_FALSE(near(*picture, 50, 0, isGrey));
}

}  // namespace
