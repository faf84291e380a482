/*
 * Loads small generated images into textures without a real display and checks what comes out: the
 * storage size, the skins cut from the image and the pixels kept in memory. An image that fits its
 * storage gets plain quads as skins, while a larger one is split over child textures and its skins
 * become mosaics of quads on them. Tests with described skins write the .ini file first and then
 * load the image, because the constructor has already built the skins when it returns. The last
 * test calls the dithering function directly on a plain image.
 */
#include <gtest/gtest.h>

#include <memory>

#include "gfx/MemoryImageFile.h"
#include "gfx/MosaicSkin.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "support/FatalReport.h"
#include "support/HeadlessGraphics.h"
#include "support/ImageFixtures.h"

namespace {

constexpr uint32_t kOpaqueBlue = 0xFFFF0000;

class TextureTest : public HeadlessGraphics {
protected:
    // Each call overwrites the image file of that name, so one test can load several sizes in
    // turn. The description file for the default name is image.tga.ini.
    std::unique_ptr<Texture> load(int width, int height, int flags,
                                  const std::string& name = "image.tga") {
        writeBytes(name, ImageFixtures::makeSolidTGA(width, height, kOpaqueBlue));
        return std::make_unique<Texture>(UString(name.c_str()), flags);
    }

    // The cast is unchecked, so use this only on textures without tiles; a mosaic texture holds
    // MosaicSkin objects here. A missing skin throws from at() instead of reading past the end.
    static Quad* quadOf(Texture& texture, size_t skin) {
        return static_cast<Quad*>(texture.skins.at(skin).get());
    }
};

// Mind the argument order: bottom comes before right here, while expectUV takes right before
// bottom. Right and bottom are exclusive, so a 100x60 image gives 0, 0, 60, 100.
void expectRect(const PixelRect& r, int left, int top, int bottom, int right) {
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

void expectUV(const UVRect& r, float uLeft, float vTop, float uRight, float vBottom) {
    EXPECT_FLOAT_EQ(r.uLeft, uLeft);
    EXPECT_FLOAT_EQ(r.vTop, vTop);
    EXPECT_FLOAT_EQ(r.uRight, uRight);
    EXPECT_FLOAT_EQ(r.vBottom, vBottom);
}

TEST_F(TextureTest, WholeImageSkinCoversTheImageInTheSimulatedStorage) {
    std::unique_ptr<Texture> texture = load(100, 60, 0);
    EXPECT_EQ(texture->realWidth, 256);
    EXPECT_EQ(texture->realHeight, 256);
    ASSERT_EQ(texture->skins.size(), 1u);
    Quad* skin = quadOf(*texture, 0);
    expectRect(skin->pixelRect, 0, 0, 60, 100);
    // Texture coordinates are fractions of the 256x256 storage, not of the image: 100 / 256 =
    // 0.390625 and 60 / 256 = 0.234375.
    expectUV(skin->uvRect, 0.0f, 0.0f, 0.390625f, 0.234375f);
    EXPECT_FLOAT_EQ(skin->width, 100.0f);
    EXPECT_FLOAT_EQ(skin->height, 60.0f);
    EXPECT_EQ(skin->pTexture, texture.get());
    EXPECT_TRUE(texture->bHasAlpha);
}

TEST_F(TextureTest, StorageHalvingAndMosaicFollowTheImageSizeAndFlags) {
    struct Case {
        int width, height, flags;
        int realWidth, realHeight, scaleFactor, uvWidth, tiles;
    };
    // Without flags, an image up to 256 wide needs no tiles. Beyond that each tile shows at most
    // 254 columns or rows, so 257 takes two tiles and 600 = 254 + 254 + 92 takes three, which
    // makes 3 x 3 = 9 for the square image. With TEXTURE_HALVE_TO_FIT, 600 shrinks by 4 to 150,
    // and uvWidth grows to 256 * 4 = 1024 so that coordinates can still be given in image pixels.
    const Case cases[] = {
        {300, 200, TEXTURE_FIT_256_OR_512, 512, 256, 1, 512, 0},
        {600, 300, TEXTURE_HALVE_TO_FIT, 256, 256, 4, 1024, 0},
        {256, 100, 0, 256, 256, 1, 256, 0},
        {257, 100, 0, 256, 256, 1, 256, 2},
        {600, 600, 0, 256, 256, 1, 256, 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " flags " << c.flags);
        std::unique_ptr<Texture> texture = load(c.width, c.height, c.flags);
        EXPECT_EQ(texture->realWidth, c.realWidth);
        EXPECT_EQ(texture->realHeight, c.realHeight);
        EXPECT_EQ(texture->scaleFactor, c.scaleFactor);
        EXPECT_EQ(texture->uvWidth, c.uvWidth);
        EXPECT_EQ(texture->subTextureRoot->countChildren(), c.tiles);
        ASSERT_EQ(texture->skins.size(), 1u);
        // Whatever the storage, the skin is as large as the image.
        EXPECT_FLOAT_EQ(texture->skins[0]->width, float(c.width));
        EXPECT_FLOAT_EQ(texture->skins[0]->height, float(c.height));
    }
}

// The scale factor of 4 applies to both sides, giving 600 / 4 = 150 and 300 / 4 = 75. Without
// TEXTURE_KEEP_SOURCE the pointer stays null, so callers have to ask for the copy when they load.
TEST_F(TextureTest, KeptSourceOfAHalvedTextureIsTheHalvedImage) {
    std::unique_ptr<Texture> texture = load(600, 300, TEXTURE_HALVE_TO_FIT | TEXTURE_KEEP_SOURCE);
    ASSERT_NE(texture->pSavedSourceData, nullptr);
    EXPECT_EQ(texture->pSavedSourceData->width, 150);
    EXPECT_EQ(texture->pSavedSourceData->height, 75);
    EXPECT_EQ(load(100, 60, 0)->pSavedSourceData, nullptr);
}

TEST_F(TextureTest, MosaicSkinIsAssembledFromQuadsOnTheTiles) {
    std::unique_ptr<Texture> texture = load(300, 200, 0);
    ASSERT_EQ(texture->subTextureRoot->countChildren(), 2);
    auto* mosaic = dynamic_cast<MosaicSkin*>(texture->skins.at(0).get());
    ASSERT_NE(mosaic, nullptr);
    EXPECT_EQ(mosaic->columns, 2);
    EXPECT_EQ(mosaic->rows, 1);
    EXPECT_FLOAT_EQ(mosaic->width, 300.0f);
    EXPECT_FLOAT_EQ(mosaic->height, 200.0f);
    // Child textures stand in the same order as the mosaic's pieces, so one index serves for both.
    for (int i = 0; i < 2; ++i) {
        auto* tile = static_cast<Texture*>(texture->subTextureRoot->childAt(i));
        EXPECT_EQ(mosaic->tiles[size_t(i)]->pTexture, tile);
        EXPECT_EQ(tile->realWidth, 256);
        EXPECT_TRUE(tile->bHasAlpha);
        // The tile's own whole-storage skin, then the mosaic's piece.
        ASSERT_EQ(tile->skins.size(), 2u);
        EXPECT_EQ(tile->skins[1].get(), mosaic->tiles[size_t(i)]);
    }
    // The first tile shows its columns 1 to 254, leaving out the outermost column on either side,
    // and the second shows the remaining 300 - 254 = 46, hence 1 to 47. The single row of tiles
    // has no such margin at the top, so it starts at 0.
    expectRect(mosaic->tiles[0]->pixelRect, 1, 0, 200, 255);
    expectUV(mosaic->tiles[0]->uvRect, 1 / 256.0f, 0.0f, 255 / 256.0f, 200 / 256.0f);
    expectRect(mosaic->tiles[1]->pixelRect, 1, 0, 200, 47);
    expectUV(mosaic->tiles[1]->uvRect, 1 / 256.0f, 0.0f, 47 / 256.0f, 200 / 256.0f);
    // The first tile's quad spans x from -150 to 104.
    EXPECT_FLOAT_EQ(mosaic->vertexBuffer.vertices[0].x, -150.0f);
    // The mosaic is centred on its origin: the left edge lies at -300 / 2 = -150, and 254 columns
    // further is 104.
    EXPECT_FLOAT_EQ(mosaic->vertexBuffer.vertices[1].x, 104.0f);
}

TEST_F(TextureTest, DescribedSkinsTakeTheirRectanglesAndOrigins) {
    writeFile("image.tga.ini",
              "[Skin 0]\nleft=0\ntop=0\nwidth=15\nheight=10\n"
              "[Skin 1]\nleft=20\ntop=4\nwidth=16\nheight=9\n"
              "[Skin 2]\nleft=40\ntop=8\nwidth=16\nheight=16\norigin_adjust_x=3\n"
              "origin_adjust_y=2\n");
    std::unique_ptr<Texture> texture = load(64, 32, 0);
    ASSERT_EQ(texture->skins.size(), 3u);
    struct Expected {
        float originX, originY, width, height;
    };
    // An odd size moves the origin by half a pixel: width 15 gives x = -0.5 and height 9 gives y =
    // 0.5. The adjustments enter with opposite signs, so origin_adjust_x=3 becomes -3 while
    // origin_adjust_y=2 stays 2.
    const Expected expected[] = {{-0.5f, 0.0f, 15, 10}, {0.0f, 0.5f, 16, 9}, {-3.0f, 2.0f, 16, 16}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Quad* skin = quadOf(*texture, i);
        EXPECT_FLOAT_EQ(skin->origin.x, expected[i].originX);
        EXPECT_FLOAT_EQ(skin->origin.y, expected[i].originY);
        EXPECT_FLOAT_EQ(skin->width, expected[i].width);
        EXPECT_FLOAT_EQ(skin->height, expected[i].height);
    }
    expectRect(quadOf(*texture, 1)->pixelRect, 20, 4, 13, 36);
    expectUV(quadOf(*texture, 1)->uvRect, 20 / 256.0f, 4 / 256.0f, 36 / 256.0f, 13 / 256.0f);
}

// An empty description differs from none at all: without the file the texture gets one skin over
// the whole image.
TEST_F(TextureTest, DescriptionWithoutSectionsLeavesNoSkin) {
    writeFile("image.tga.ini", "");
    EXPECT_TRUE(load(64, 32, 0)->skins.empty());
}

// The skin starts at image column 254, the first one shown by the second tile, and ends at 300. No
// piece is made for the first tile, so tiles[0] belongs to child 1; a piece's index need not match
// its tile's.
TEST_F(TextureTest, SkinOnOneMosaicTileBecomesASinglePiece) {
    writeFile("image.tga.ini", "[Skin 0]\nleft=254\ntop=0\nwidth=46\nheight=10\n");
    std::unique_ptr<Texture> texture = load(300, 200, 0);
    auto* mosaic = static_cast<MosaicSkin*>(texture->skins.at(0).get());
    ASSERT_EQ(mosaic->tileCount, 1);
    expectRect(mosaic->tiles[0]->pixelRect, 1, 0, 10, 47);
    EXPECT_EQ(mosaic->tiles[0]->pTexture, texture->subTextureRoot->childAt(1));
}

TEST_F(TextureTest, MosaicSkinOutsideTheImageIsAFileError) {
    // The right edge would be 290 + 20 = 310, past the image width of 300.
    writeFile("image.tga.ini", "[Skin 0]\nleft=290\ntop=0\nwidth=20\nheight=10\n");
    EXPECT_FATAL(load(300, 200, 0), "Skin 0 lies outside the image 'image.tga'");
}

TEST_F(TextureTest, JpegHasAlphaOnlyWhenForced) {
    writeBytes("photo.jpg", ImageFixtures::makeJPEG(16, 16, 3, 10, 20, 30));
    EXPECT_FALSE(Texture("photo.jpg", 0).bHasAlpha);
    EXPECT_TRUE(Texture("photo.jpg", TEXTURE_FORCE_ALPHA).bHasAlpha);
}

// The kept image has the width of the storage, 256, and not the 100 asked for.
TEST_F(TextureTest, BlankTextureKeepsABlankImageOfItsStorage) {
    Texture blank(100, 60, TEXTURE_KEEP_SOURCE | TEXTURE_FIT_256_OR_512);
    EXPECT_EQ(blank.realWidth, 256);
    ASSERT_NE(blank.pSavedSourceData, nullptr);
    EXPECT_EQ(blank.pSavedSourceData->width, 256);
    EXPECT_TRUE(blank.fileName.isEmpty());
    ASSERT_EQ(blank.skins.size(), 1u);
}

TEST(TextureDither, DepthAndDisplayChooseTheDithering) {
    struct Case {
        int bitsPerPixel, ditherDepth, flags;
        int modulus;  // every channel a multiple of it; 0: unchanged
    };
    // Dithering needs a 16-bit display and a depth of 15 or 12, which leave multiples of 8 and 16.
    // A 32-bit display, the never-dither flag or a depth of 10 leaves the pixels alone.
    const Case cases[] = {{16, 15, 0, 8},
                          {16, 12, 0, 16},
                          {32, 15, 0, 0},
                          {16, 15, TEXTURE_NEVER_DITHER, 0},
                          {16, 10, 0, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bitsPerPixel << " " << c.ditherDepth);
        MemoryImageFile image(8, 8);
        // Each colour byte is 0x64 = 100, a multiple of neither 8 nor 16, so an image left
        // undithered by mistake fails the modulus check.
        for (int i = 0; i < 64; ++i) image.pImageData[i] = 0x80646464;
        Texture::ditherForDisplay(image, c.bitsPerPixel, c.ditherDepth, c.flags);
        for (int i = 0; i < 64 * 4; ++i) {
            const int value = image.pixelBytes()[i];
            // Every fourth byte is alpha, which must keep its value even when the colours are
            // dithered.
            if (i % 4 == 3) {
                EXPECT_EQ(value, 0x80);
            } else if (c.modulus == 0) {
                EXPECT_EQ(value, 100);
            } else {
                EXPECT_EQ(value % c.modulus, 0);
            }
        }
    }
}

}  // namespace
