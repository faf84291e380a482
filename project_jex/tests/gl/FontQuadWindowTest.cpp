#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "core/TimeKeeper.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/FontQuadCacheEntry.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "support/FakeClock.h"
#include "support/ImageFixtures.h"
#include "support/InstalledService.h"
#include "support/WindowFixture.h"

namespace {

constexpr int kGlyphs = 192;
constexpr int kGlyphHeight = 10;

// Draws one text with a font whenever its context draws.
class TextDrawing : public Renderable {
public:
    TextDrawing(FontQuad* font, int flags, const UString& text)
        : _font(font), _flags(flags), _text(text) {}
    void draw() override { _font->drawTextAt(-120.0f, 40.0f, 0.0f, kWhite, _flags, _text); }

private:
    FontQuad* _font;
    int _flags;
    UString _text;
};

// Draws a connection's graph of incoming bytes with a font.
class GraphDrawing : public Renderable {
public:
    GraphDrawing(NetConnection* connection, FontQuad* font)
        : _connection(connection), _font(font) {}
    void draw() override {
        _connection->drawGraph(_font, -200.0f, 100.0f, 0.0f, 0.0f, "bytes in",
                               NetStatsBucket::BYTES_IN);
    }

private:
    NetConnection* _connection;
    FontQuad* _font;
};

// A window, and a font whose page is loaded from a generated image and
// description like every font page: glyphs of a striped pattern, so that a
// glyph drawn one pixel off shows.
class FontQuadWindow : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        writePage();
        page = std::make_unique<Texture>("page.tga", TEXTURE_KEEP_SOURCE);
        font = std::make_unique<FontQuad>();
        font->_upperAccentLift = 2;
        font->_lowerAccentLift = 4;
        font->addSourceTexture(page.get(), 0);
        font->buildCompositeChars();
    }

    void TearDown() override {
        font.reset();
        page.reset();
        WindowFixture::TearDown();
    }

    // Glyph n is 3 + n % 5 pixels wide; accents are as high as the rest.
    static void writePage() {
        const int width = 256;
        const int height = 128;
        std::vector<uint32_t> pixels(size_t(width) * height, 0);
        std::string description;
        int x = 0;
        int y = 0;
        for (int n = 0; n < kGlyphs; ++n) {
            const int w = 3 + n % 5;
            if (x + w > width) {
                x = 0;
                y += kGlyphHeight;
            }
            for (int row = 0; row < kGlyphHeight; ++row) {
                for (int col = 0; col < w; ++col) {
                    const bool set = (row + col + n) % 3 != 0;
                    const uint32_t colour =
                        0xFF000000u | uint32_t(40 + n) << 8 | uint32_t(row * 20);
                    pixels[size_t(y + row) * width + size_t(x + col)] = set ? colour : 0;
                }
            }
            description += "[Skin " + std::to_string(n) + "]\nleft=" + std::to_string(x) +
                           "\ntop=" + std::to_string(y) + "\nwidth=" + std::to_string(w) +
                           "\nheight=" + std::to_string(kGlyphHeight) + "\n";
            x += w;
        }
        const std::vector<uint8_t> bytes = ImageFixtures::makeTGA(width, height, pixels);
        writeFile("page.tga", std::string(bytes.begin(), bytes.end()));
        writeFile("page.tga.ini", description);
    }

    std::unique_ptr<MemoryImageFile> render(int flags, const UString& text) {
        TextDrawing drawing(font.get(), flags, text);
        return render(&drawing);
    }

    std::unique_ptr<MemoryImageFile> render(Renderable* drawing) {
        drawAlone(drawing, UColor(0, 0, 0, 1));
        return readPixels();
    }

    static size_t litPixels(const MemoryImageFile& image) {
        size_t lit = 0;
        for (int i = 0; i < image.width * image.height; ++i) {
            if ((image.pImageData[i] & 0xFFFFFF) != 0) ++lit;
        }
        return lit;
    }

    // Pixels of glyphs (neither black nor the graph's yellow) in the world
    // rectangle from (left, top) to (right, bottom).
    size_t glyphPixelsIn(const MemoryImageFile& image, float left, float top, float right,
                         float bottom) const {
        size_t count = 0;
        for (int y = pixelY(top); y < pixelY(bottom); ++y) {
            for (int x = pixelX(left); x < pixelX(right); ++x) {
                const uint32_t colour = image.pImageData[size_t(y) * image.width + x] & 0xFFFFFF;
                if (colour != 0 && colour != 0x00FFFF) ++count;
            }
        }
        return count;
    }

    std::unique_ptr<Texture> page;
    std::unique_ptr<FontQuad> font;
};

TEST_F(FontQuadWindow, CachedAndGlyphByGlyphDrawingGiveTheSamePixels) {
    const UString texts[] = {
        "Wig AB 0123",
        UString("Fran\xe7"
                "ais \xc9t\xe9"),
        // Wider than a cache row: drawn in halves.
        "The quick brown fox jumps over the lazy dog 0123456789 times",
    };
    for (const UString& text : texts) {
        SCOPED_TRACE(text.c_str());
        std::unique_ptr<MemoryImageFile> cached = render(0, text);
        EXPECT_GT(font->_cacheEntries.countChildren(), 0);
        std::unique_ptr<MemoryImageFile> direct = render(FontQuad::NO_CACHE, text);
        ASSERT_EQ(cached->width, direct->width);
        ASSERT_EQ(cached->height, direct->height);
        EXPECT_GT(litPixels(*direct), 100u);
        size_t different = 0;
        for (int i = 0; i < direct->width * direct->height; ++i) {
            if (cached->pImageData[i] != direct->pImageData[i]) ++different;
        }
        EXPECT_EQ(different, 0u);
    }
}

// The graph's three texts: the last complete second's value right-aligned
// above its point, the largest value below the top-left corner and the label
// above the bottom-left corner.
TEST_F(FontQuadWindow, ConnectionGraphsDrawTheirTexts) {
    FakeClock::reset();
    TimeKeeper clock(FakeClock::now, FakeClock::sleep);
    Language language;
    language.currentLanguage = 0;
    JexNetwork network;
    Jex& jex = engine.engine();
    InstalledService installedClock(jex._timeKeeper, clock);
    InstalledService installedLanguage(jex._language, language);
    InstalledService installedNetwork(jex._network, network);
    {
        NetConnection connection(NetAddress(NetAddress::LOOPBACK, 23006));
        // A second and a millisecond between readings: each opens a new bucket.
        connection.getCurrentStats()->bytesIn = 800;
        FakeClock::ticks += 1001;
        connection.getCurrentStats()->bytesIn = 400;
        FakeClock::ticks += 1001;
        connection.getCurrentStats()->bytesIn = 0;
        GraphDrawing drawing(&connection, font.get());
        std::unique_ptr<MemoryImageFile> image = render(&drawing);
        // The middle bucket's point lies at x -100, y 40 (400 of a scale of 1000).
        EXPECT_GT(glyphPixelsIn(*image, -130, 52, -100, 40), 10u);
        EXPECT_GT(glyphPixelsIn(*image, -199, 99, -170, 89), 10u);
        EXPECT_GT(glyphPixelsIn(*image, -199, 12, -150, 1), 10u);
        EXPECT_EQ(glyphPixelsIn(*image, -60, 80, -10, 60), 0u);
    }
}

}  // namespace
