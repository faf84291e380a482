/*
 * Checks how a frame cut from one skin into three rows of four columns is laid out and drawn, by
 * reading its vertex buffer directly. The fixture prepares a fresh source skin for each test, and
 * the tests build their own frames on it. Each frame gets its borders first and its size
 * afterwards, so the sizes under test are laid out with the borders already in place.
 */
#include "gfx/Colours.h"
#include "gfx/Renderable.h"
#include "shapes/NineSliceFrame.h"
#include "support/EffectsTest.h"

namespace {

class NineSliceFrameTest : public EffectsTest {
protected:
    // A 100 x 40 panel skin at (10, 4) in a larger image, framed by the
    // panels' borders 25, 20, 20, 25.
    void SetUp() override {
        Texture* texture = textures.add("panel", 128, 64, 1);
        source = EffectTextures::skinOf(texture, 0);
        // The members run left, top, bottom, right: 110 - 10 gives the width of 100 and 44 - 4 the
        // height of 40. The texture coordinates are derived from this rect, so it has to be set
        // before them.
        source->pixelRect = PixelRect{10, 4, 44, 110};
        source->uvRect = texture->pixelRectToUV(source->pixelRect);
        source->fitToTexture();
        textureWidth = float(texture->uvWidth);
        textureHeight = float(texture->uvHeight);
    }

    Quad* source = nullptr;
    float textureWidth = 0;
    float textureHeight = 0;
};

TEST_F(NineSliceFrameTest, WideFrameOfSourceHeightKeepsItsCornersAndFlattensTheMiddleRow) {
    NineSliceFrame frame(source);
    frame.setBorders(25, 20, 20, 25);
    frame.setSize(300, -1);
    EXPECT_FLOAT_EQ(frame.width, 300.0f);
    EXPECT_FLOAT_EQ(frame.height, 40.0f);
    // Columns and lines as positions and as source-image pixels.
    const float xs[4] = {-150, -125, 125, 150};
    // The side columns keep their 25 pixels (-150 + 25 = -125), while the 50 pixels between them
    // stretch over 250 units.
    const float pixelX[4] = {10, 35, 85, 110};
    // The borders of 20 and 20 use up the whole height of 40, so both inner lines land on 0.
    const float ys[4] = {20, 0, 0, -20};
    const float pixelY[4] = {4, 24, 24, 44};
    ASSERT_EQ(frame.vertexBuffer.vertexCount, 24);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(testing::Message() << row << "/" << column << "/" << k);
                // A row owns eight vertices, one pair per column with k = 0 on its upper line and
                // k = 1 on its lower one. Inner lines are therefore stored twice; row 1, column 2,
                // k = 1 is vertex 13.
                const Vertex& v = frame.vertexBuffer.vertices[row * 8 + column * 2 + k];
                EXPECT_FLOAT_EQ(v.x, xs[column]);
                EXPECT_FLOAT_EQ(v.y, ys[row + k]);
                EXPECT_FLOAT_EQ(v.u, pixelX[column] / textureWidth);
                EXPECT_FLOAT_EQ(v.v, pixelY[row + k] / textureHeight);
                EXPECT_EQ(v.z, 0.0f);
                EXPECT_EQ(v.colour(), kWhiteWord);
            }
        }
    }
}

TEST_F(NineSliceFrameTest, BordersGiveTheSourceSizeAndAHeightOfZeroKeepsIt) {
    NineSliceFrame frame(source);
    frame.setBorders(25, 20, 20, 25);
    EXPECT_FLOAT_EQ(frame.width, 100.0f);
    EXPECT_FLOAT_EQ(frame.height, 40.0f);
    frame.setSize(60, 0);
    EXPECT_FLOAT_EQ(frame.height, 40.0f);
    // Vertices 2 and 4 are the inner columns of the top line: -30 + 25 = -5 and 30 - 25 = 5.
    EXPECT_FLOAT_EQ(frame.vertexBuffer.vertices[2].x, -5.0f);
    EXPECT_FLOAT_EQ(frame.vertexBuffer.vertices[4].x, 5.0f);
    // Narrower than both side borders together: the middle column is mirrored.
    frame.setSize(40, 90);
    // Here -20 + 25 = 5 and 20 - 25 = -5: the inner columns cross over and are not clamped to a
    // common middle.
    EXPECT_FLOAT_EQ(frame.vertexBuffer.vertices[2].x, 5.0f);
    EXPECT_FLOAT_EQ(frame.vertexBuffer.vertices[4].x, -5.0f);
    EXPECT_FLOAT_EQ(frame.vertexBuffer.vertices[0].y, 45.0f);
}

TEST_F(NineSliceFrameTest, ResizingCountsOneWriteAndDrawingSubmitsOneOrThreeRows) {
    struct Case {
        int top, bottom;
        int drawn;
    };
    // One border of zero still draws all three rows; only when both are zero does a single row of
    // 8 remain.
    const Case cases[] = {{20, 20, 24}, {0, 20, 24}, {0, 0, 8}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.top << ", " << c.bottom);
        NineSliceFrame frame(source);
        frame.setBorders(25, c.top, c.bottom, 25);
        // Read after setBorders, so that only the write made by setSize is counted.
        const int before = writes();
        frame.setSize(200, -1);
        EXPECT_EQ(writes(), before + 1);
        Renderable drawable;
        drawable.bSkipVisibility = true;
        drawable.color = UColor(1, 2, 3, 4);
        drawable.set(&frame, nullptr, nullptr, nullptr);
        JEX->_frameStats[STAT_VERTICES] = 0;
        drawable.draw();
        EXPECT_EQ(vertices(), c.drawn);
        // Vertex 23 is the last in the buffer, so the colour has to reach it even when only 8
        // vertices are drawn.
        EXPECT_EQ(frame.vertexBuffer.vertices[23].colour(), drawable.color.toWord());
    }
}

}  // namespace
