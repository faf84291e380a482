#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "gfx/Skin.h"
#include "input/KeyIndex.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/FloatEdges.h"
#include "support/ScreenContextFixture.h"
#include "widgets/Starfield.h"

namespace {

// A star tile that remembers where each copy of it was drawn.
class RecordingSkin : public Skin {
public:
    RecordingSkin(float w, float h) {
        width = w;
        height = h;
    }
    void draw(Renderable* drawable) override { drawn.push_back(drawable->position); }
    std::vector<Vec3> drawn;
};

// Starfields drawn in a screen whose camera the test moves; the view is the
// default 800 x 600 at depth 0, the star tile 256 x 128.
class StarfieldTest : public ScreenContextFixture {
protected:
    void SetUp() override {
        ScreenContextFixture::SetUp();
        starSkin = std::make_unique<RecordingSkin>(256, 128);
        hyperspaceSkin = std::make_unique<RecordingSkin>(256, 128);
        textures->resources.addResource("starfield:0", starSkin.get());
        textures->resources.addResource("starfieldHyperspace:0", hyperspaceSkin.get());
    }

    void TearDown() override {
        // Engine objects die before the engine; the index only borrows them.
        hyperspaceSkin.reset();
        starSkin.reset();
        ScreenContextFixture::TearDown();
    }

    void lookAt(float x, float y) {
        Camera& camera = *screen->_camera;
        camera._eye.x = camera._target.x = x;
        camera._eye.y = camera._target.y = y;
    }

    // The lower left corners of the tiles the starfield drew.
    std::vector<Vec3> drawTiles(Starfield& field, RecordingSkin& skin) {
        skin.drawn.clear();
        field.draw();
        std::vector<Vec3> corners;
        for (const Vec3& p : skin.drawn)
            corners.push_back(Vec3(p.x - skin.origin.x - skin.width / 2,
                                   p.y - skin.origin.y - skin.height / 2, 0.0f));
        return corners;
    }

    std::unique_ptr<RecordingSkin> starSkin;
    std::unique_ptr<RecordingSkin> hyperspaceSkin;
};

struct CoverCase {
    float x;
    float y;
    int columns;
    int rows;
    float firstLeft;
    float firstBottom;
};

class CoverTest : public StarfieldTest, public ::testing::WithParamInterface<CoverCase> {};

// The tiles lie edge to edge on the world grid of the tile size, row by row
// from the bottom left, and cover the view.
TEST_P(CoverTest, TilesOnTheWorldGridCoverTheView) {
    const CoverCase& c = GetParam();
    Starfield field(false);
    lookAt(c.x, c.y);
    const std::vector<Vec3> corners = drawTiles(field, *starSkin);
    ASSERT_EQ(corners.size(), size_t(c.columns * c.rows));
    for (int row = 0; row < c.rows; ++row) {
        for (int column = 0; column < c.columns; ++column) {
            const Vec3& corner = corners[size_t(row * c.columns + column)];
            EXPECT_EQ(corner.x, c.firstLeft + 256.0f * float(column));
            EXPECT_EQ(corner.y, c.firstBottom + 128.0f * float(row));
        }
    }
    const ViewRect view = screen->_camera->getVisibleRect(0.0f);
    EXPECT_LE(corners.front().x, view.left);
    EXPECT_LE(corners.front().y, view.bottom);
    EXPECT_GE(corners.back().x + 256.0f, view.right);
    EXPECT_GE(corners.back().y + 128.0f, view.top);
}

INSTANTIATE_TEST_SUITE_P(Cameras, CoverTest,
                         ::testing::Values(
                             // View -400..400 by -300..300.
                             CoverCase{0, 0, 4, 6, -512, -384},
                             // A left edge of exactly -512 and a bottom edge of exactly -384 add
                             // one column and one row on the negative side.
                             CoverCase{-112, -84, 5, 6, -768, -512},
                             // A positive left edge on the grid starts right there.
                             CoverCase{912, 428, 4, 5, 512, 128},
                             // Far away, on both sides, the grid is the same.
                             CoverCase{1000000.0f, -2500000.0f, 4, 6, 999424.0f, -2500352.0f}));

struct FarCase {
    float x;
    float y;
};

class FarTest : public StarfieldTest, public ::testing::WithParamInterface<FarCase> {};

// Wherever the camera is, the loop ends after a bounded number of tiles
// (where float positions cannot tell tiles apart any more, none may be seen);
// a position that is not finite draws nothing.
TEST_P(FarTest, AnyCameraPositionDrawsABoundedNumberOfTiles) {
    Starfield field(false);
    lookAt(GetParam().x, GetParam().y);
    const std::vector<Vec3> corners = drawTiles(field, *starSkin);
    if (std::isfinite(GetParam().x) && std::isfinite(GetParam().y)) {
        EXPECT_LE(corners.size(), 7u * 5u);
    } else {
        EXPECT_TRUE(corners.empty());
    }
}

INSTANTIATE_TEST_SUITE_P(Cameras, FarTest,
                         ::testing::Values(FarCase{3e9f, -3e9f}, FarCase{-1e30f, 1e30f},
                                           FarCase{3.4e38f, -3.4e38f}, FarCase{kNaN, 0},
                                           FarCase{0, kNaN}, FarCase{kInfinity, 0},
                                           FarCase{0, -kInfinity}));

TEST_F(StarfieldTest, ZoomedOutViewIsCutAtTheTileBound) {
    Starfield field(false);
    screen->_camera->_eye.z = -1e7f;
    const std::vector<Vec3> corners = drawTiles(field, *starSkin);
    EXPECT_EQ(corners.size(),
              size_t(Starfield::MAX_TILES_PER_AXIS) * size_t(Starfield::MAX_TILES_PER_AXIS));
}

TEST_F(StarfieldTest, TilesKeepTheirCornersWhateverTheSkinsOrigin) {
    Starfield field(false);
    const std::vector<Vec3> centred = drawTiles(field, *starSkin);
    starSkin->setOriginAnchor(1);
    EXPECT_EQ(starSkin->origin.x, -128.0f);
    const std::vector<Vec3> anchored = drawTiles(field, *starSkin);
    ASSERT_EQ(anchored.size(), centred.size());
    for (size_t i = 0; i < centred.size(); ++i) {
        EXPECT_EQ(anchored[i].x, centred[i].x);
        EXPECT_EQ(anchored[i].y, centred[i].y);
    }
}

TEST_F(StarfieldTest, HyperspaceNeedsDetailAndNoLookDrawsWhenTransparent) {
    Starfield normal(false);
    Starfield jump(true);
    EXPECT_EQ(normal.skin, starSkin.get());
    EXPECT_EQ(jump.skin, hyperspaceSkin.get());
    global->_settings.detail = 0;
    EXPECT_TRUE(drawTiles(jump, *hyperspaceSkin).empty());
    EXPECT_EQ(drawTiles(normal, *starSkin).size(), 24u);
    global->_settings.detail = 1;
    EXPECT_EQ(drawTiles(jump, *hyperspaceSkin).size(), 24u);
    normal.color.a = 0;
    jump.color.a = 0;
    EXPECT_TRUE(drawTiles(normal, *starSkin).empty());
    EXPECT_TRUE(drawTiles(jump, *hyperspaceSkin).empty());
}

// Right Shift held while F9 goes down: one black rectangle, no stars; at
// alpha 0 not even that.
TEST_F(StarfieldTest, ScreenshotKeysGiveABlackSky) {
    Starfield field(false);
    input()._keys[DIK_RSHIFT] = 1;
    input()._keys[DIK_F9] = 1;
    const int before = engine()._frameStats[STAT_VERTICES];
    EXPECT_TRUE(drawTiles(field, *starSkin).empty());
    EXPECT_EQ(engine()._frameStats[STAT_VERTICES], before + 4);
    field.color.a = 0;
    field.draw();
    EXPECT_EQ(engine()._frameStats[STAT_VERTICES], before + 4);
    field.color.a = 255;
    input()._prevKeys[DIK_F9] = 1;
    EXPECT_EQ(drawTiles(field, *starSkin).size(), 24u);
    input()._prevKeys[DIK_F9] = 0;
    input()._keys[DIK_RSHIFT] = 0;
    EXPECT_EQ(drawTiles(field, *starSkin).size(), 24u);
}

}  // namespace
