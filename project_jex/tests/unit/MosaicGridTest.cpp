/*
 * Checks how an image too large for one tile is cut up, which pixels each tile receives, and how a
 * rectangle of the image maps to texels. replay() carries the uploads out on a numbered image and
 * texel() then asks what one spot of a tile holds, so these tests depend on the result and not on
 * how the uploads are divided. The last test leaves the uploads aside and compares the pieces
 * directly.
 */
#include <gtest/gtest.h>

#include <map>
#include <vector>

#include "gfx/MosaicGrid.h"

namespace {

struct Rect {
    // The order left, top, bottom, right decides how the brace lists below are read: {1, 0, 200,
    // 47} spans texels 1 to 46 across and 0 to 199 down, with right and bottom exclusive.
    int left, top, bottom, right;
};

bool operator==(const PixelRect& a, const Rect& b) {
    return a.left == b.left && a.top == b.top && a.bottom == b.bottom && a.right == b.right;
}

// Which image pixel every texel of every tile holds, by replaying the uploads
// on an image whose pixel (x, y) is numbered y * width + x.
using Tiles = std::map<int, std::map<std::pair<int, int>, int>>;

Tiles replay(const MosaicGrid& grid) {
    Tiles tiles;
    for (const MosaicGrid::Upload& u : grid.uploads()) {
        for (int y = 0; y < u.source.height(); ++y) {
            for (int x = 0; x < u.source.width(); ++x) {
                // A later upload overwrites an earlier one at the same texel. In a 300-wide image
                // pixel (254, 7) has number 7 * 300 + 254 = 2354, so a number names exactly one
                // pixel.
                tiles[u.tile][{u.dest.x + x, u.dest.y + y}] =
                    (u.source.top + y) * grid.imageWidth + u.source.left + x;
            }
        }
    }
    return tiles;
}

// The image pixel at texel (x, y) of a tile; -1 where no upload wrote.
int texel(const Tiles& tiles, int tile, int x, int y) {
    auto found = tiles.find(tile);
    if (found == tiles.end()) return -1;
    auto pixel = found->second.find({x, y});
    return pixel == found->second.end() ? -1 : pixel->second;
}

TEST(MosaicGrid, WideImageSplitsAlongItsWidthWithAOnePixelFrame) {
    MosaicGrid grid(300, 200, 256, 256);
    EXPECT_TRUE(grid.bSplitX);
    EXPECT_FALSE(grid.bSplitY);
    // The frame takes two of the 256 texels, which leaves 254 image columns per tile; 300 columns
    // need two tiles, with 254 and 46.
    EXPECT_EQ(grid.stepX, 254);
    EXPECT_EQ(grid.stepY, 256);
    EXPECT_EQ(grid.tileCount(), 2);

    auto tiles = replay(grid);
    // Tile 0: image columns 0-254 at texels 1-255, column 0 copied to texel 0.
    EXPECT_EQ(texel(tiles, 0, 0, 0), 0);
    EXPECT_EQ(texel(tiles, 0, 1, 0), 0);
    EXPECT_EQ(texel(tiles, 0, 255, 7), 7 * 300 + 254);
    // Tile 1: columns 253-299 at texels 0-46, column 299 copied to texel 47.
    EXPECT_EQ(texel(tiles, 1, 0, 3), 3 * 300 + 253);
    EXPECT_EQ(texel(tiles, 1, 46, 3), 3 * 300 + 299);
    EXPECT_EQ(texel(tiles, 1, 47, 199), 199 * 300 + 299);
    EXPECT_EQ(texel(tiles, 1, 48, 0), -1);
    EXPECT_EQ(texel(tiles, 1, 0, 200), -1) << "an axis that fits has no frame";
    for (const MosaicGrid::Upload& u : grid.uploads()) {
        EXPECT_LE(u.dest.x + u.source.width(), 256);
        EXPECT_LE(u.dest.y + u.source.height(), 256);
    }
}

TEST(MosaicGrid, SquareImageSplitsBothWays) {
    MosaicGrid grid(600, 600, 256, 256);
    EXPECT_EQ(grid.tilesPerRow, 3);
    EXPECT_EQ(grid.tileCount(), 9);
    // Tile 8 is the last of three rows of three and starts at image pixel 2 * 254 = 508 in both
    // directions, leaving 600 - 508 = 92.
    auto tiles = replay(grid);
    // The last tile holds 92 image pixels per side plus its frame.
    EXPECT_EQ(texel(tiles, 8, 1, 1), 508 * 600 + 508);
    EXPECT_EQ(texel(tiles, 8, 92, 92), 599 * 600 + 599);
    EXPECT_EQ(texel(tiles, 8, 93, 92), 599 * 600 + 599);
    EXPECT_EQ(texel(tiles, 0, 0, 0), -1) << "the outer corner texel stays undefined";
    // The vertical axis has a frame too, so texel row 5 shows image row 4.
    EXPECT_EQ(texel(tiles, 0, 0, 5), 4 * 600) << "left edge copy of column 0";
    EXPECT_EQ(texel(tiles, 0, 5, 0), 4) << "top edge copy of row 0";
}

TEST(MosaicGrid, SplitsOnlyWhatDoesNotFit) {
    EXPECT_TRUE(MosaicGrid(257, 100, 256, 256).bSplitX);
    EXPECT_EQ(MosaicGrid(257, 100, 256, 256).tileCount(), 2);
    EXPECT_FALSE(MosaicGrid(256, 100, 256, 256).bSplitX);
    EXPECT_EQ(MosaicGrid(256, 100, 256, 256).tileCount(), 1);
}

struct PieceCase {
    const char* name;
    Rect skin;
    int columns;
    int rows;
    std::vector<std::pair<int, Rect>> pieces;
};

TEST(MosaicGrid, SkinsBecomePiecesOfTheTilesTheyTouch) {
    // Tile 1 begins with image column 254, so a skin from 254 to 300 becomes texels 1 to 47 there:
    // 46 columns, moved one texel right by the frame. A right edge of 254 is exclusive and does
    // not reach tile 1.
    MosaicGrid grid(300, 200, 256, 256);
    const PieceCase cases[] = {
        {"whole image", {0, 0, 200, 300}, 2, 1, {{0, {1, 0, 200, 255}}, {1, {1, 0, 200, 47}}}},
        {"second tile only", {254, 0, 10, 300}, 1, 1, {{1, {1, 0, 10, 47}}}},
        {"ends on the tile boundary", {0, 0, 10, 254}, 1, 1, {{0, {1, 0, 10, 255}}}},
    };
    for (const PieceCase& c : cases) {
        int columns = 0, rows = 0;
        auto pieces =
            grid.pieces({c.skin.left, c.skin.top, c.skin.bottom, c.skin.right}, columns, rows);
        EXPECT_EQ(columns, c.columns) << c.name;
        EXPECT_EQ(rows, c.rows) << c.name;
        ASSERT_EQ(pieces.size(), c.pieces.size()) << c.name;
        for (size_t i = 0; i < pieces.size(); ++i) {
            EXPECT_EQ(pieces[i].tile, c.pieces[i].first) << c.name;
            EXPECT_TRUE(pieces[i].texels == c.pieces[i].second) << c.name << " piece " << i;
        }
    }
}

}  // namespace
