/*
 * Exercises the in-memory image class: decoding TGA and JPEG bytes, saving as JPEG, halving,
 * copying and clearing rectangles, and dithering to fewer colour bits. Most tests build an image
 * from a single colour or from fixture bytes, run one operation and compare pixel words or single
 * channel bytes. Decoding has two ways to fail: decode returns null and fills an error text, while
 * the constructor that takes file bytes ends the process. The pixel words and the byte view
 * describe the same storage, so the tests switch between them freely.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gfx/Colours.h"
#include "gfx/MemoryImageFile.h"
#include "support/ImageFixtures.h"
#include "support/ScratchFolder.h"

namespace {

// Words hold alpha in the highest byte, then blue, green and red, so red is 0xFF0000FF and not
// 0xFFFF0000.
constexpr uint32_t kRed = 0xFF0000FF;
constexpr uint32_t kGreen = 0xFF00FF00;
constexpr uint32_t kBlue = 0xFFFF0000;

// The name matters beyond messages, because decode picks the file format from it. A null error
// pointer is allowed when the caller does not want the text.
std::unique_ptr<MemoryImageFile> decodeBytes(const char* name, const std::vector<uint8_t>& bytes,
                                             UString* error = nullptr, bool bHeaderOnly = false) {
    return MemoryImageFile::decode(name, bytes.data(), bytes.size(), bHeaderOnly, error);
}

// One 32-bit word per pixel, rows stored one after another without padding, so width * height
// words cover the image.
std::unique_ptr<MemoryImageFile> solidImage(int width, int height, uint32_t colour) {
    auto image = std::make_unique<MemoryImageFile>(width, height);
    for (int i = 0; i < width * height; ++i) image->pImageData[i] = colour;
    return image;
}

// Checks that decoding fails before handing back the message, so callers only need to compare the
// text.
std::string decodeError(const char* name, const std::vector<uint8_t>& bytes) {
    UString error;
    EXPECT_EQ(decodeBytes(name, bytes, &error), nullptr) << name;
    return error.str();
}

TEST(MemoryImageFileTGA, FileRowsAreStoredBottomUp) {
    // The file stores its rows bottom first: (red, green) is the bottom row.
    std::vector<uint8_t> bytes(18, 0);
    // Header bytes of the TGA format: type 2 is uncompressed true colour, width and height are
    // little-endian at 12 and 14, and byte 16 is the depth in bits. The other bytes stay 0.
    bytes[2] = 2;
    bytes[12] = 2;
    bytes[14] = 2;
    bytes[16] = 32;
    const uint8_t fileRows[] = {0,   0, 255, 255, 0,   255, 0,   255,   // red, green (B, G, R, A)
                                255, 0, 0,   255, 255, 255, 255, 255};  // blue, white
    bytes.insert(bytes.end(), std::begin(fileRows), std::end(fileRows));

    auto image = decodeBytes("ship.tga", bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_TRUE(image->bHasAlpha);
    ASSERT_EQ(image->width, 2);
    ASSERT_EQ(image->height, 2);
    // In memory the top row comes first, so the second row of the file, blue and white, leads and
    // red and green follow.
    EXPECT_EQ(image->pImageData[0], kBlue);
    EXPECT_EQ(image->pImageData[1], kWhiteWord);
    EXPECT_EQ(image->pImageData[2], kRed);
    EXPECT_EQ(image->pImageData[3], kGreen);
    const uint8_t* first = image->pixelBytes();
    // This pixel is blue: red is the first byte and must be 0, blue is the third and must be 255.
    // The file had them the other way round.
    EXPECT_EQ(first[0], 0);
    EXPECT_EQ(first[2], 255) << "pixel bytes lie as R, G, B, A";
}

TEST(MemoryImageFileTGA, HeaderOnlyReadsTheSizeWithoutPixels) {
    auto header = ImageFixtures::makeSolidTGA(7, 3, kRed);
    // Cuts the file down to its 18 header bytes. This decodes because the last argument asks for
    // the header only; the result has a size but a null pImageData, so its pixels must not be
    // touched.
    header.resize(18);
    auto image = decodeBytes("a.tga", header, nullptr, true);
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->width, 7);
    EXPECT_EQ(image->height, 3);
    EXPECT_EQ(image->pImageData, nullptr);
    EXPECT_TRUE(image->bHasAlpha);
}

struct BadImage {
    const char* name;
    std::vector<uint8_t> bytes;
    const char* message;
};

TEST(MemoryImageFileTGA, DamagedOrUnsupportedFilesFailWithTheirMessage) {
    auto valid = ImageFixtures::makeSolidTGA(4, 4, kRed);
    auto shortened = valid;
    // One missing byte, part of the last pixel, is enough for the length check to refuse the file.
    shortened.pop_back();
    // This file is also too short for its claim, yet the expected message is about the size, so
    // the range check has to come before the length check.
    auto hugeClaim = ImageFixtures::makeTGA(0, 0, {});
    hugeClaim[12] = hugeClaim[14] = 0xFF;
    hugeClaim[13] = hugeClaim[15] = 0x7F;  // 32767 x 32767 from an 18-byte file
    auto negative = ImageFixtures::makeTGA(0, 0, {});
    // The high byte of the height makes 0x8000, which is read as a signed 16-bit number: -32768.
    // The width stays 0.
    negative[15] = 0x80;
    const std::vector<BadImage> cases = {
        {"rle.tga", ImageFixtures::makeTGA(1, 1, {kRed}, 10), "TGA is compressed."},
        {"mapped.tga", ImageFixtures::makeTGA(1, 1, {kRed}, 1), "TGA is compressed."},
        {"rgb.tga", ImageFixtures::makeTGA(1, 1, {kRed}, 2, 24), "TGA depth is not 32 bits"},
        {"top.tga", ImageFixtures::makeTGA(1, 1, {kRed}, 2, 32, 0x28),
         "TGA is flipped vertically."},
        {"cut.tga", shortened, "TGA 'cut.tga' is shorter than its header says."},
        {"tiny.tga", std::vector<uint8_t>(17, 0),
         "TGA 'tiny.tga' is shorter than its header says."},
        {"huge.tga", hugeClaim, "Image size 32767x32767 is out of range."},
        {"negative.tga", negative, "Image size 0x-32768 is out of range."},
    };
    for (const BadImage& bad : cases) EXPECT_EQ(decodeError(bad.name, bad.bytes), bad.message);
}

// Case does not matter, and the unknown-format message shows the name in lower case. When several
// extensions occur, \".tga\" and \".bmp\" win over \".jpg\" even though they are not at the end.
TEST(MemoryImageFileFormat, TheNameChoosesTheReaderBySubstring) {
    const auto tga = ImageFixtures::makeSolidTGA(1, 1, kRed);
    EXPECT_NE(decodeBytes("gfx/Ship.TGA", tga), nullptr);
    EXPECT_NE(decodeBytes("x.tga.jpg", tga), nullptr) << "\".tga\" anywhere selects TGA";
    EXPECT_EQ(decodeError("x.bmp.jpg", tga), "Unimplemented.");
    EXPECT_EQ(decodeError("Pic.PNG", tga), "Unknown image format (pic.png).");
}

TEST(MemoryImageFileJPEG, ColourJpegIsOpaqueWithoutAlpha) {
    auto bytes = ImageFixtures::makeJPEG(16, 8, 3, 200, 40, 10);
    auto image = decodeBytes("photo.jpg", bytes);
    ASSERT_NE(image, nullptr);
    EXPECT_FALSE(image->bHasAlpha);
    ASSERT_EQ(image->width, 16);
    ASSERT_EQ(image->height, 8);
    const uint8_t* p = image->pixelBytes();
    // JPEG is lossy, so the colours may be off by up to 4, but the alpha byte filled in for a
    // format without alpha must be exactly 255.
    for (int i = 0; i < 16 * 8; ++i) {
        EXPECT_EQ(p[i * 4 + 3], 255);
        EXPECT_NEAR(p[i * 4], 200, 4);
        EXPECT_NEAR(p[i * 4 + 1], 40, 4);
        EXPECT_NEAR(p[i * 4 + 2], 10, 4);
    }
}

TEST(MemoryImageFileJPEG, UnusableFilesFailWithoutStoppingTheProgram) {
    auto colour = ImageFixtures::makeJPEG(16, 16, 3, 1, 2, 3);
    auto truncated = colour;
    // Half the file keeps the header readable but leaves the pixel data incomplete.
    truncated.resize(truncated.size() / 2);
    auto badMarker = colour;
    badMarker[1] = 0x00;  // not a start-of-image marker
    auto oversized = colour;
    // The frame header's height and width follow the SOF0 marker's length and precision.
    for (size_t i = 0; i + 8 < oversized.size(); ++i) {
        // From the marker at i, two length bytes and one precision byte follow, so the height
        // starts at i + 5 and the width at i + 7. Setting both high bytes turns 16 into 0xFF10 =
        // 65296. The loop bound keeps i + 8 inside the buffer.
        if (oversized[i] == 0xFF && oversized[i + 1] == 0xC0) {
            oversized[i + 5] = 0xFF;
            oversized[i + 7] = 0xFF;
            break;
        }
    }
    EXPECT_EQ(decodeError("grey.jpg", ImageFixtures::makeJPEG(8, 8, 1, 90, 0, 0)),
              "Not implemented.");
    EXPECT_EQ(decodeError("cut.jpg", truncated), "Should not ever be called.");
    EXPECT_EQ(decodeError("empty.jpg", {}), "Should not ever be called.");
    // Just some message is required here, while the other cases fix their wording.
    EXPECT_NE(decodeError("bad.jpg", badMarker), "");
    EXPECT_NE(decodeError("big.jpg", oversized).find("out of range"), std::string::npos);
}

using MemoryImageFileWrite = ScratchFolder;

// The word 0xFF2080C0 means red 0xC0, green 0x80 and blue 0x20. The margin of 6 allows for the
// loss at quality 60.
TEST_F(MemoryImageFileWrite, SavedJpegDecodesAgain) {
    auto image = solidImage(20, 10, 0xFF2080C0);
    ASSERT_TRUE(image->saveJPG("shot.jpg", 60));
    std::string file = readFile(root / "shot.jpg");
    std::vector<uint8_t> bytes(file.begin(), file.end());
    auto decoded = decodeBytes("shot.jpg", bytes);
    ASSERT_NE(decoded, nullptr);
    EXPECT_EQ(decoded->width, 20);
    EXPECT_EQ(decoded->height, 10);
    EXPECT_NEAR(decoded->pixelBytes()[0], 0xC0, 6);
    EXPECT_NEAR(decoded->pixelBytes()[1], 0x80, 6);
    EXPECT_NEAR(decoded->pixelBytes()[2], 0x20, 6);
}

TEST_F(MemoryImageFileWrite, UnwritableJpegReportsFailureAndWritesNothing) {
    auto image = solidImage(4, 4, kRed);
    EXPECT_FALSE(image->saveJPG("missing-folder/shot.jpg", 60));
}

// Each 255 / 4 is cut to 63, and four of them give 252 = 0xFC. Summing first would give 255, so
// this fixes the order of the two steps.
TEST(MemoryImageFileHalve, EachQuarterIsRoundedDownBeforeTheSum) {
    auto image = solidImage(2, 2, 0xFFFFFFFF);
    image->halveSize();
    ASSERT_EQ(image->width, 1);
    ASSERT_EQ(image->height, 1);
    EXPECT_EQ(image->pImageData[0], 0xFCFCFCFCu) << "four 255s give 252 in every channel";
}

TEST(MemoryImageFileHalve, OddLastRowAndColumnAreDropped) {
    MemoryImageFile image(5, 3);
    // Column 4 and row 2 are white, the rest holds 4 per channel. Four quarters of 4 are exactly 4
    // again, so any white that leaked into the result would raise it.
    for (int i = 0; i < 15; ++i)
        image.pImageData[i] = (i % 5 < 4 && i / 5 < 2) ? 0x04040404 : 0xFFFFFFFF;
    image.halveSize();
    ASSERT_EQ(image.width, 2);
    ASSERT_EQ(image.height, 1);
    EXPECT_EQ(image.pImageData[0], 0x04040404u);
    EXPECT_EQ(image.pImageData[1], 0x04040404u);

    // Halving 1 x 1 drops its only row and column and leaves an empty image, not a 1 x 1 one.
    MemoryImageFile single(1, 1);
    single.halveSize();
    EXPECT_EQ(single.width, 0);
    EXPECT_EQ(single.height, 0);
}

TEST(MemoryImageFileBlit, CopiesTheRectangleAndClearsWithWhiteOrZero) {
    auto source = solidImage(4, 4, kRed);
    source->pImageData[1 * 4 + 2] = kGreen;
    auto target = solidImage(3, 3, kBlue);
    // The fields run left, top, bottom, right, with bottom and right exclusive: 3 ends the rows
    // and 4 the columns. Point is where the rectangle's top left corner lands, so the green pixel
    // at column 2, row 1 arrives at column 1, row 0.
    PixelRect rect{2, 1, 3, 4};  // columns 2-3, rows 1-2
    PixelPoint point{1, 0};
    target->blit(*source, &rect, &point);
    EXPECT_EQ(target->pImageData[0], kBlue);
    EXPECT_EQ(target->pImageData[1], kGreen);
    EXPECT_EQ(target->pImageData[2], kRed);
    EXPECT_EQ(target->pImageData[4], kRed);
    EXPECT_EQ(target->pImageData[6], kBlue);

    // Same field order: bottom 1 and right 2 cover the first two pixels of the top row.
    PixelRect corner{0, 0, 1, 2};
    target->clearRect(&corner, true);
    EXPECT_EQ(target->pImageData[0], 0x00FFFFFFu) << "transparent white";
    EXPECT_EQ(target->pImageData[1], 0x00FFFFFFu);
    // A null rectangle stands for the whole image, and false clears to zero.
    target->clearRect(nullptr, false);
    EXPECT_EQ(target->pImageData[8], 0u);
}

// Five bits leave multiples of 8, and 100 lies midway between 96 and 104. Passing each rounding
// error on to neighbours has to produce both levels, and the total of 256 * 3 rules out any third
// one.
TEST(MemoryImageFileDither, ErrorDiffusionMixesNeighbouringLevelsAndKeepsAlpha) {
    auto image = solidImage(16, 16, 0x7B646464);  // grey 100, alpha 123
    image->diffuseTo5Bits();
    int low = 0, high = 0;
    const uint8_t* p = image->pixelBytes();
    for (int i = 0; i < 256; ++i) {
        EXPECT_EQ(p[i * 4 + 3], 123);
        for (int c = 0; c < 3; ++c) {
            EXPECT_EQ(p[i * 4 + c] % 8, 0);
            if (p[i * 4 + c] == 96) ++low;
            if (p[i * 4 + c] == 104) ++high;
        }
    }
    EXPECT_EQ(low + high, 256 * 3);
    EXPECT_GT(low, 0);
    EXPECT_GT(high, 0);

    auto bright = solidImage(8, 8, 0xFFF0F0F0);
    bright->diffuseTo4Bits();
    // Four bits leave multiples of 16, so the low half of each colour byte must be zero. The mask
    // skips alpha.
    for (int i = 0; i < 64; ++i) EXPECT_EQ(bright->pImageData[i] & 0x0F0F0F, 0u);
}

struct OrderedCase {
    const char* name;
    void (MemoryImageFile::*dither)();
    uint8_t grey;
    int raised;  // pixels of a 4 x 4 block that reach the next level
    uint8_t lowLevel;
};

TEST(MemoryImageFileDither, OrderedDitherAddsTheTableBelowTheLimit) {
    // The table entry is added and the low bits are cut off. For 4 bits, 100 needs 12 more to
    // reach 112, and four of the sixteen entries suffice; for 5 bits it needs 4 more to reach 104,
    // and eight do. At 250 nothing is added, since the sum could pass 255, so the value is just
    // cut to 240 or 248.
    const OrderedCase cases[] = {
        {"4 bits", &MemoryImageFile::orderedDither4, 100, 4, 96},  // t >= 12 reaches 112
        {"5 bits", &MemoryImageFile::orderedDither5, 100, 8, 96},  // t >= 4 reaches 104
        {"4 bits above limit", &MemoryImageFile::orderedDither4, 250, 0, 240},
        {"5 bits above limit", &MemoryImageFile::orderedDither5, 250, 0, 248},
    };
    for (const OrderedCase& c : cases) {
        // Multiplying by 0x010101 copies the grey value into the three colour bytes, and 0x11 in
        // alpha has to survive the dithering.
        auto image = solidImage(4, 4, 0x11000000u | uint32_t(c.grey) * 0x010101u);
        (image.get()->*c.dither)();
        int raised = 0;
        for (int i = 0; i < 16; ++i) {
            const uint8_t* p = image->pixelBytes() + i * 4;
            EXPECT_EQ(p[3], 0x11) << c.name;
            EXPECT_EQ(p[0], p[1]) << c.name;
            if (p[0] != c.lowLevel) ++raised;
        }
        EXPECT_EQ(raised, c.raised) << c.name;
    }
}

// A constructor cannot return null, so this path ends the process with code 255. GoogleTest runs
// the statement in a child process, and the test program carries on.
TEST(MemoryImageFileDeathTest, ResourceConstructorStopsOnADamagedFile) {
    const auto bytes = ImageFixtures::makeTGA(1, 1, {kRed}, 10);
    EXPECT_EXIT(MemoryImageFile("gfx/bad.tga", bytes.data(), bytes.size(), false),
                ::testing::ExitedWithCode(255), "");
}

}  // namespace
