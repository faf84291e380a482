/*
 * Builds a FontQuad from generated texture pages and checks how it decodes, measures, aligns,
 * cuts, draws and caches text. The glyphs are RecordingQuads that log their drawing in one shared
 * list, so text drawn glyph by glyph is judged from that list. Text that goes through the string
 * cache leaves the list empty, and FontCacheTest looks at the cache entries and the pixels of
 * their rows instead. Glyph size and colour are computed from the symbol code, so expected
 * positions and pixels can be worked out without any image file.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "files/MemoryIniFile.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/FontQuadCacheEntry.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Renderable.h"
#include "gfx/Texture.h"
#include "support/FatalReport.h"
#include "support/HeadlessGraphics.h"
#include "support/InstalledService.h"
#include "support/RecordingFont.h"

namespace {

constexpr int kSpaceWidth = 4;
// The two lifts differ, so a letter composed with the wrong one gets a visibly wrong accentY.
constexpr int kUpperLift = 2;
constexpr int kLowerLift = 4;
// Ends the page at symbol 191; accented letters from 192 up get their glyphs from
// buildCompositeChars.
constexpr int kLatinGlyphs = 192;
constexpr int kCodePageGlyphs = 3;

bool isAccent(int code) {
    return code == 96 || code == 136 || code == 152 || code == 168 || code == 176 || code == 180 ||
           code == 184;
}

int glyphWidthOf(int code) {
    // Widths run from 3 to 7, so neighbouring letters differ and swapped glyphs change the sums:
    // "A" (65) is 3 wide, "B" (66) is 4 and "C" (67) is 5. Code-page symbols are 20 wide.
    return code >= 256 ? 20 : 3 + code % 5;
}

int glyphHeightOf(int code) {
    if (isAccent(code)) return 3;
    return code == 'g' ? 12 : 10;
}

// Every glyph is one solid colour that names its symbol.
uint32_t glyphColour(int code) {
    // Adding 1 keeps symbol 0 apart from a bare background, and the shift keeps the code clear of
    // the low byte: "A" gives 0xFF004211.
    return 0xFF000000u | uint32_t(code + 1) << 8 | 0x11u;
}

// A font built from generated pages: a Latin page for symbols 0 to 191 (its
// slot 32 unused) and a code-page page for symbols 256 to 258. Each glyph is
// code % 5 + 3 pixels wide and 10 high; accents are 3 high and "g" is 12.
class FontQuadTest : public HeadlessGraphics {
protected:
    void SetUp() override {
        HeadlessGraphics::SetUp();
        latin = makePage(0, kLatinGlyphs);
        codePage = makePage(256, kCodePageGlyphs);
        font = std::make_unique<FontQuad>();
        // Spacing and lifts are set before buildCompositeChars runs, because each composed letter
        // stores an accent offset that already contains the lift.
        font->_spaceWidth = kSpaceWidth;
        font->_upperAccentLift = kUpperLift;
        font->_lowerAccentLift = kLowerLift;
        font->addSourceTexture(latin.get(), 0);
        // Composing looks up the glyphs of base letters and accents, so the Latin page has to be
        // loaded by now.
        font->buildCompositeChars();
        font->addSourceTexture(codePage.get(), 256);
    }

    void TearDown() override {
        // The font's symbols point at quads owned by the pages, so the font goes first, then the
        // pages, and the graphics last.
        font.reset();
        codePage.reset();
        latin.reset();
        HeadlessGraphics::TearDown();
    }

    // Packs the glyphs from left to right and returns a page whose skins are in symbol order, so
    // skins[n] belongs to firstCode + n. The caller owns the page and must keep it for as long as
    // a font uses it.
    std::unique_ptr<Texture> makePage(int firstCode, int count) {
        auto page = std::make_unique<Texture>(256, 256, TEXTURE_KEEP_SOURCE);
        page->skins.clear();
        page->pSavedSourceData->clearRect(nullptr, false);
        int x = 0;
        int y = 0;
        for (int code = firstCode; code < firstCode + count; ++code) {
            const int w = glyphWidthOf(code);
            // The right edge is exclusive, so a glyph that ends exactly at 256 still fits. The
            // step of 12 down is the height of the tallest glyph, which keeps lines from
            // overlapping.
            if (x + w > 256) {
                x = 0;
                y += 12;
            }
            auto* quad = new RecordingQuad(&drawn, code);
            quad->pTexture = page.get();
            // The order of the values is left, top, bottom, right.
            quad->pixelRect = PixelRect{x, y, y + glyphHeightOf(code), x + w};
            quad->uvRect = page->pixelRectToUV(quad->pixelRect);
            quad->fitToTexture();
            page->pSavedSourceData->clearRect(&quad->pixelRect, false);
            fillRect(*page->pSavedSourceData, quad->pixelRect, glyphColour(code));
            // From here on the page owns the quad; fonts only borrow the pointer.
            page->skins.emplace_back(quad);
            x += w;
        }
        return page;
    }

    static void fillRect(MemoryImageFile& image, const PixelRect& r, uint32_t colour) {
        for (int row = r.top; row < r.bottom; ++row) {
            for (int col = r.left; col < r.right; ++col) {
                image.pImageData[size_t(row) * size_t(image.width) + size_t(col)] = colour;
            }
        }
    }

    int advance(int code) const { return font->getAdvance(code); }

    // The symbols whose glyphs were drawn, in order.
    std::vector<int> drawnCodes() const {
        // Turns each drawn quad back into the lowest symbol that uses it. Accents are left out,
        // and the composed range 192 to 255 is skipped because those letters share the quad of
        // their base: symbol 201 is reported as "E".
        std::vector<int> codes;
        for (const DrawnGlyph& glyph : drawn) {
            for (int code = 0; code < FontQuad::NUMSYMBOLS; ++code) {
                if (font->symbolData[code].pQuad == glyph.quad && !isAccent(code) &&
                    (code < 192 || code >= 256)) {
                    codes.push_back(code);
                    break;
                }
            }
        }
        return codes;
    }

    FontQuadCacheEntry* entryAt(int n) const {
        return static_cast<FontQuadCacheEntry*>(font->_cacheEntries.childAt(n));
    }

    // Gives the position in the entry list, or -1. A row that is reused keeps its position, so an
    // index identifies the same row across several draws.
    int entryIndexOf(const UString& text) const {
        int n = 0;
        for (BasicLink* node = font->_cacheEntries._firstChild; node; node = node->_next, ++n) {
            if (static_cast<FontQuadCacheEntry*>(node)->_text == text) return n;
        }
        return -1;
    }

    // Declared first and therefore destroyed last, since the quads in the pages hold a pointer to
    // it.
    std::vector<DrawnGlyph> drawn;
    std::unique_ptr<Texture> latin;
    std::unique_ptr<Texture> codePage;
    std::unique_ptr<FontQuad> font;
};

// A text of the given bytes, escapes and all.
UString textOf(std::initializer_list<int> bytes) {
    std::string text;
    // Appending byte by byte keeps zero bytes, at which a C string would end; several escapes
    // below contain one.
    for (int b : bytes) text += char(b);
    return UString(text);
}

TEST_F(FontQuadTest, PagesNumberTheirSkinsAndSkipTheSpace) {
    EXPECT_EQ(font->symbolData['A'].pQuad, latin->skins['A'].get());
    EXPECT_EQ(font->symbolData[' '].pQuad, nullptr);
    EXPECT_EQ(font->symbolData[256].pQuad, codePage->skins[0].get());
    EXPECT_EQ(font->symbolData[258].pQuad, codePage->skins[2].get());
    EXPECT_EQ(font->symbolData['A'].spacing, 1);
    EXPECT_EQ(font->_maxHeight, 12);
    EXPECT_EQ(font->_capitalHeight, 10);
    // Glyphs hang from their top-left corner.
    EXPECT_FLOAT_EQ(font->symbolData['A'].pQuad->origin.x, -float(glyphWidthOf('A')) / 2);
    // The origin is measured from the middle of the glyph with y pointing up: "A" is 3 by 10, so
    // its top-left corner is at -1.5 and 5.
    EXPECT_FLOAT_EQ(font->symbolData['A'].pQuad->origin.y, 5.0f);

    // A further page continues after the last symbol given.
    std::unique_ptr<Texture> more = makePage(259, 2);
    font->addSourceTexture(more.get(), FontQuad::CONTINUE_NUMBERING);
    EXPECT_EQ(font->symbolData[259].pQuad, more->skins[0].get());
    EXPECT_EQ(font->symbolData[260].pQuad, more->skins[1].get());
    EXPECT_EQ(font->nextSymbolToLoad, 261);
}

TEST_F(FontQuadTest, APageBeyondTheSymbolTableIsFatal) {
    // Symbols 1020 to 1024 are one too many: 1023 is the last that fits, as the escape cases of
    // the next test show.
    std::unique_ptr<Texture> more = makePage(1020, 5);
    EXPECT_FATAL(font->addSourceTexture(more.get(), 1020), "nextSymbolToLoad");
}

// An escape is byte 31 followed by two bytes that give 7 bits each: 31, 0x81, 0x82 is 256 + 1 *
// 128 + 2 = 386. The index is left on the last byte used, so a loop that then adds 1 lands on the
// next symbol. An escape with 6 and 0 gives 1024, which is past the table, yet its three bytes are
// still consumed; one that is cut short stops at the end of the text.
TEST_F(FontQuadTest, ReadSymbolStaysInsideTheTextAndTheTable) {
    struct Case {
        const char* name;
        UString text;
        int index;
        int code;
        int indexAfter;
    };
    const Case cases[] = {
        {"plain byte", "Ab", 1, 'b', 1},
        {"high byte", textOf({233}), 0, 233, 0},
        {"escape", textOf({'x', 31, 0x81, 0x82}), 1, 256 + 128 + 2, 3},
        {"escape ignores high bits", textOf({31, 0x85, 0xFF}), 0, 256 + 5 * 128 + 127, 2},
        {"escape past the table", textOf({31, 6, 0, 'A'}), 0, FontQuad::MISSING_SYMBOL, 2},
        {"escape cut after one byte", textOf({'A', 31, 1}), 1, FontQuad::MISSING_SYMBOL, 2},
        {"escape cut at once", textOf({'A', 31}), 1, FontQuad::MISSING_SYMBOL, 1},
        {"index past the end", "A", 3, FontQuad::MISSING_SYMBOL, 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int index = c.index;
        EXPECT_EQ(FontQuad::readSymbol(c.text, index), c.code);
        EXPECT_EQ(index, c.indexAfter);
    }
    // A whole escape counts as one symbol, and so does one that is cut short.
    EXPECT_EQ(FontQuad::countSymbols(textOf({'a', 31, 0x80, 0x81, 'b'})), 3);
    EXPECT_EQ(FontQuad::countSymbols(textOf({'a', 31, 0x80})), 2);
    EXPECT_EQ(FontQuad::countSymbols(""), 0);
}

TEST_F(FontQuadTest, MeasureTextSumsAdvancesAndTakesTheTallestSymbol) {
    struct Case {
        const char* name;
        UString text;
        int width;
        int height;
    };
    // An advance is the glyph width plus a spacing of 1, so this is 4 + 5 = 9. The code-page
    // symbol below takes 20 + 1 = 21.
    const int ab = advance('A') + advance('B');
    const Case cases[] = {
        {"empty", "", 0, 0},
        {"space", " ", kSpaceWidth, 0},
        {"two letters", "AB", ab, 10},
        {"descender", "Ag", advance('A') + advance('g'), 12},
        {"accented letter as wide as its base", textOf({233}), advance('e'), 10},
        {"escape", textOf({'A', 31, 0x80, 0x81}), advance('A') + 21, 10},
        {"cut escape draws as a gap", textOf({'A', 'B', 31, 0x80}), ab + kSpaceWidth, 10},
        {"colour escape counts as symbols", textOf({30, '1', '2', '3', '4', '5', '6', '7', '8'}),
         advance(30) + advance('1') + advance('2') + advance('3') + advance('4') + advance('5') +
             advance('6') + advance('7') + advance('8'),
         10},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both start at -1, so that empty text must write its zeros rather than leave the
        // variables alone.
        int width = -1;
        int height = -1;
        font->measureText(c.text, width, height);
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
    }
}

// Each marked-up text has to measure the same as its plain form under measureText, which knows no
// mark-up. A colour is byte 30 and eight digits; one cut off by the end of the text takes no room
// either. In the last case 30 is the second data byte of a symbol escape, so it must not start a
// colour and the "A" after it still counts.
TEST_F(FontQuadTest, MeasureMultilineGivesColourMarkUpNoRoom) {
    const UString colour = textOf({30, 'F', 'F', '0', '0', '0', '0', 'F', 'F'});
    struct Case {
        const char* name;
        UString text;
        UString plain;
    };
    const Case cases[] = {
        {"no mark-up", "AB", "AB"},
        {"between pieces", UString("AB") + colour + "g", "ABg"},
        {"at both ends", colour + "AB" + colour, "AB"},
        {"cut at the end", UString("AB") + textOf({30, 'F', 'F'}), "AB"},
        {"escape byte inside a symbol escape", textOf({31, 0x80, 30, 'A'}),
         textOf({31, 0x80, 30, 'A'})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int width = -1;
        int height = -1;
        int plainWidth = -1;
        int plainHeight = -1;
        font->measureMultiline(c.text, width, height);
        font->measureText(c.plain, plainWidth, plainHeight);
        EXPECT_EQ(width, plainWidth);
        EXPECT_EQ(height, plainHeight);
    }
}

TEST_F(FontQuadTest, AccentedLettersAreComposedFromBaseAndAccent) {
    struct Case {
        int code;
        int base;
        int accent;
        int accentY;  // expected, worked out by hand
    };
    const Case cases[] = {
        {159, 'Y', 168, 3 + 1 - kUpperLift},
        {192, 'A', 96, 3 + 1 - kUpperLift},
        {199, 'C', 184, 0},
        {201, 'E', 180, 3 + 1 - kUpperLift},
        {209, 'N', 152, 3 + 1 - kUpperLift},
        {229, 'a', 176, 3 + 1 - kLowerLift},
        {231, 'c', 184, 0},
        {236, 127, 96, 3 + 1 - kLowerLift},
        {255, 'y', 168, 3 + 1 - kLowerLift},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        const FontQuad::SymbolData& s = font->symbolData[c.code];
        EXPECT_EQ(s.pQuad, font->symbolData[c.base].pQuad);
        EXPECT_EQ(s.pAccentQuad, font->symbolData[c.accent].pQuad);
        // For 201 the base "E" is 7 wide and the accent 3, so (7 + 1 - 3) * 0.5 = 2.5, which is
        // cut to 2.
        EXPECT_EQ(s.accentX, int((glyphWidthOf(c.base) + 1 - glyphWidthOf(c.accent)) * 0.5f));
        // The expected value is the accent height 3 plus 1 minus the lift, so 2 over capitals and
        // 0 over small letters. Accent 184 gets 0 without any lift.
        EXPECT_EQ(s.accentY, c.accentY);
        EXPECT_EQ(s.spacing, font->symbolData[c.base].spacing);
    }
    int composed = 0;
    for (int code = 128; code < 256; ++code) {
        if (font->symbolData[code].pAccentQuad) ++composed;
    }
    // A total for the upper half of the byte range, so that a letter dropped from or added to the
    // composed set is noticed even when it is not in the table above.
    EXPECT_EQ(composed, 54);
}

TEST_F(FontQuadTest, AComposedLetterWithoutAccentGlyphIsFatal) {
    // The pages cover 0 to 191 and 256 to 258, so symbol 600 has no glyph to use as an accent.
    EXPECT_FATAL(font->setCompositeChar(200, 'E', 600), "pAccentQuad");
}

TEST_F(FontQuadTest, AccentsAreDrawnBeforeTheLettersTheySitOn) {
    const UString text = textOf({'A', 201});
    font->drawTextAt(100, 50, 0, kWhite, FontQuad::NO_CACHE, text);
    ASSERT_EQ(drawn.size(), 3u);
    const FontQuad::SymbolData& e = font->symbolData[201];
    // The accent comes first although its letter is the second in the text, so accents are drawn
    // ahead of all letters. It lands at 100 + 4 + 2 = 106 across and 50 + 2 = 52 down.
    EXPECT_EQ(drawn[0].quad, e.pAccentQuad);
    EXPECT_FLOAT_EQ(drawn[0].left, 100.0f + float(advance('A') + e.accentX));
    EXPECT_FLOAT_EQ(drawn[0].top, 50.0f + float(e.accentY));
    EXPECT_EQ(drawn[1].quad, font->symbolData['A'].pQuad);
    EXPECT_EQ(drawn[2].quad, font->symbolData['E'].pQuad);
    EXPECT_FLOAT_EQ(drawn[2].left, 100.0f + float(advance('A')));
}

TEST_F(FontQuadTest, AlignmentFlagsMoveThePenStart) {
    // Three bytes are too short for the string cache, so the glyphs are recorded even though no
    // case passes NO_CACHE.
    const UString text = "ABC";
    int width = 0;
    int height = 0;
    font->measureText(text, width, height);
    ASSERT_EQ(width % 2, 1);  // so that centring shows its integer halving
    struct Case {
        int flags;
        float dx;
        float dy;
    };
    // The width is 4 + 5 + 6 = 15, so centring moves the pen by 7, not 7.5, and the right and
    // centre flags together by 15 + 7 = 22. The vertical flags add up as well: a line of 12 and a
    // capital of 10 give 22. The extra 3 in one case moves nothing.
    const Case cases[] = {
        {0, 0, 0},
        {FontQuad::ALIGN_CENTRE, -float(width / 2), 0},
        {FontQuad::ALIGN_RIGHT, -float(width), 0},
        {FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_CENTRE, -float(width + width / 2), 0},
        {FontQuad::ALIGN_HALF_LINE_DOWN, 0, 6},
        {FontQuad::ALIGN_LINE_DOWN, 0, 12},
        {FontQuad::ALIGN_CAPITAL_DOWN, 0, 10},
        {FontQuad::ALIGN_LINE_DOWN | FontQuad::ALIGN_CAPITAL_DOWN | 3, 0, 22},
        {FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN, -float(width / 2), 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.flags);
        drawn.clear();
        font->drawTextAt(-30, 20, 0, kWhite, c.flags, text);
        ASSERT_EQ(drawn.size(), 3u);
        EXPECT_FLOAT_EQ(drawn[0].left, -30.0f + c.dx);
        EXPECT_FLOAT_EQ(drawn[0].top, 20.0f + c.dy);
        EXPECT_FLOAT_EQ(drawn[2].left, -30.0f + c.dx + float(advance('A') + advance('B')));
    }
}

TEST_F(FontQuadTest, DrawTextFollowsTheRenderablesPlacementAndColour) {
    Renderable carrier;
    carrier.color = UColor(10, 20, 30, 40);
    const Vec3 at(5, 7, 0);
    const Vec3 doubled(2, 2, 1);
    carrier.set(nullptr, &at, nullptr, &doubled);
    font->drawText(&carrier, FontQuad::NO_CACHE, "AB");
    ASSERT_EQ(drawn.size(), 2u);
    EXPECT_EQ(drawn[1].colour, carrier.color.toWord());
    // The recorded corner assumes no scale: undo it from the centre.
    const float centreX = drawn[1].left + float(glyphWidthOf('B')) / 2;
    // "B" starts 4 units into the text and is 4 wide, so its centre is at 6 before scaling and at
    // 5 + 2 * 6 = 17 after.
    EXPECT_FLOAT_EQ(centreX, 5.0f + 2.0f * (float(advance('A')) + float(glyphWidthOf('B')) / 2));
    // Drawing moves a pen along the text, but the caller's Renderable must keep its own position.
    EXPECT_EQ(carrier.position.x, 5.0f);
}

TEST_F(FontQuadTest, FittedTextIsCutBeforeTheSymbolThatOverflows) {
    // The three dots take 3 * 5 = 15. Text that fits needs no room for them, but once text is cut,
    // they count against the maximum: 24 leaves 9 for "AB", and 23 leaves room for "A" only. A
    // maximum below 15 still draws the dots alone. An escape is kept or dropped as a whole, never
    // split between its bytes.
    const int dots = 3 * advance('.');
    const int ab = advance('A') + advance('B');
    const UString escapeText = textOf({'A', 31, 0x80, 0x81, 'B', 'C', 'D'});
    struct Case {
        const char* name;
        UString text;
        int maxWidth;
        std::vector<int> codes;
    };
    const Case cases[] = {
        {"fits", "ABC", ab + advance('C'), {'A', 'B', 'C'}},
        {"cut", "ABCDEFGH", dots + ab, {'A', 'B', '.', '.', '.'}},
        {"one short", "ABCDEFGH", dots + ab - 1, {'A', '.', '.', '.'}},
        {"dots alone", "ABCDEFGH", dots - 1, {'.', '.', '.'}},
        {"negative maximum", "ABCDEFGH", -50, {'.', '.', '.'}},
        {"escape kept whole", escapeText, dots + advance('A') + 21, {'A', 257, '.', '.', '.'}},
        {"escape dropped whole", escapeText, dots + advance('A') + 20, {'A', '.', '.', '.'}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawn.clear();
        Renderable carrier;
        font->drawTextFitted(&carrier, FontQuad::NO_CACHE, c.text, c.maxWidth);
        EXPECT_EQ(drawnCodes(), c.codes);
    }
}

TEST_F(FontQuadTest, BrokenEscapesAtTheEndDrawNothingAndDrawingGoesOn) {
    const UString texts[] = {
        textOf({'A', 'B', 31}),
        textOf({'A', 'B', 31, 0x80}),
        textOf({'A', 'B', 31, 0x86, 0x00}),
        textOf({'A', 31, 0x86, 0x00, 'B'}),
    };
    for (const UString& text : texts) {
        // Each text goes through both ways of drawing: 0 allows the string cache, NO_CACHE forces
        // glyph by glyph.
        for (int flags : {0, int(FontQuad::NO_CACHE)}) {
            SCOPED_TRACE(testing::Message() << text.length() << " bytes, flags " << flags);
            drawn.clear();
            font->drawTextAt(0, 0, 0, kWhite, flags, text);
            // Without NO_CACHE the texts of four bytes or more are drawn from a cache row and
            // record nothing, so only the direct drawing can be compared here.
            if (flags == FontQuad::NO_CACHE) {
                EXPECT_EQ(drawnCodes(), (std::vector<int>{'A', 'B'}));
            }
        }
    }
    // The cached rows hold exactly the glyphs of A and B.
    const int row = entryIndexOf(texts[1]);
    ASSERT_GE(row, 0);
    // The row is 4 + 4 = 8 wide: the broken escape at the end adds nothing, and the spacing after
    // the last glyph is not included.
    EXPECT_EQ(entryAt(row)->_quad->pixelRect.width(), advance('A') + glyphWidthOf('B'));
}

class FontCacheTest : public FontQuadTest {
protected:
    void drawInFrame(int frame, const UString& text) {
        // The frame number is set by hand, so that rows age by exact amounts without a running
        // main loop.
        engine.engine()._frameCount = frame;
        font->drawTextAt(0, 0, 0, kWhite, 0, text);
    }

    // Here x counts from the left edge of the cache texture, while y counts from the top of the
    // row.
    uint32_t rowPixel(const FontQuadCacheEntry& entry, int x, int y) const {
        const MemoryImageFile& image = *entry._quad->pTexture->pSavedSourceData;
        return image
            .pImageData[size_t(entry._quad->pixelRect.top + y) * size_t(image.width) + size_t(x)];
    }
};

// A row is free once more than 2 frames have passed since its last use. "AAAA" from frame 10 is
// still held in frame 12 and gives way in frame 13.
TEST_F(FontCacheTest, ARowIsFreeAgainOnlyAfterItsTimeToLive) {
    ASSERT_EQ(font->cacheTTLframes, 2);
    drawInFrame(10, "AAAA");
    drawInFrame(11, "BBBB");
    drawInFrame(12, "CCCC");
    EXPECT_EQ(entryIndexOf("AAAA"), 0);
    EXPECT_EQ(entryIndexOf("BBBB"), 1);
    EXPECT_EQ(entryIndexOf("CCCC"), 2);
    drawInFrame(13, "DDDD");
    EXPECT_EQ(entryIndexOf("DDDD"), 0);
    EXPECT_EQ(entryIndexOf("AAAA"), -1);
    // A string drawn again keeps its row and its time.
    drawInFrame(13, "BBBB");
    // In frame 15 only "CCCC", last used in 12, is old enough. "BBBB" was drawn again in 13 and is
    // only 2 frames old, so it keeps row 1.
    drawInFrame(15, "EEEE");
    EXPECT_EQ(entryIndexOf("EEEE"), 2);
    EXPECT_EQ(entryIndexOf("BBBB"), 1);
}

TEST_F(FontCacheTest, ShortTextsAndFlag128DrawGlyphByGlyph) {
    struct Case {
        const char* name;
        UString text;
        int flags;
        bool cached;
    };
    const Case cases[] = {
        {"four bytes", "ABCD", 0, true},
        {"three bytes", "ABC", 0, false},
        {"flag 128", "WXYZ", FontQuad::NO_CACHE, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawn.clear();
        font->drawTextAt(0, 0, 0, kWhite, c.flags, c.text);
        EXPECT_EQ(entryIndexOf(c.text) >= 0, c.cached);
        // A cached text is drawn as one quad that covers its row, so none of the recording glyphs
        // is called.
        EXPECT_EQ(drawn.empty(), c.cached);
    }
    font->bUseStringCache = 0;
    drawn.clear();
    font->drawTextAt(0, 0, 0, kWhite, 0, "EFGH");
    EXPECT_EQ(entryIndexOf("EFGH"), -1);
    EXPECT_EQ(drawn.size(), 4u);
}

TEST_F(FontCacheTest, FullRowsInOneFrameOpenASecondCacheTexture) {
    // Each row takes the greatest glyph height and one pixel more, so 256 / 13 gives 19 rows.
    const int rows = 256 / (font->_maxHeight + 1);
    for (int i = 0; i < rows; ++i) drawInFrame(5, formatString("row %d", i));
    // A text that already has a row uses it again, so the entry count stays the same. All rows
    // belong to frame 5 and none is free, so the next new text needs a second texture.
    drawInFrame(5, "row 0");
    EXPECT_EQ(font->_cacheTextures.countChildren(), 1);
    EXPECT_EQ(font->_cacheEntries.countChildren(), rows);
    drawInFrame(5, "one more");
    EXPECT_EQ(font->_cacheTextures.countChildren(), 2);
    EXPECT_EQ(entryIndexOf("one more"), rows);
}

// The row holds each glyph where drawing glyph by glyph puts it.
TEST_F(FontCacheTest, RowPixelsMatchTheGlyphByGlyphPlacement) {
    const UString text = textOf({'W', 'i', ' ', 'g', 31, 0x80, 0x81, 233});
    drawInFrame(1, text);
    FontQuadCacheEntry* entry = entryAt(entryIndexOf(text));
    // Draws the same text again without the cache; the recorded corners then serve as the expected
    // places in the row.
    font->drawTextAt(0, 0, 0, kWhite, FontQuad::NO_CACHE, text);
    std::vector<DrawnGlyph> glyphs;
    for (const DrawnGlyph& g : drawn) {
        // The accent of symbol 233 is taken out to leave one glyph per letter; the space draws
        // none, so five remain.
        if (g.quad != font->symbolData[233].pAccentQuad) glyphs.push_back(g);
    }
    const int codes[] = {'W', 'i', 'g', 257, 'e'};
    ASSERT_EQ(glyphs.size(), 5u);
    for (size_t n = 0; n < glyphs.size(); ++n) {
        SCOPED_TRACE(codes[n]);
        EXPECT_EQ(glyphs[n].top, 0.0f);
        const int x = int(glyphs[n].left);
        // Two opposite corners of each glyph are compared, which shows both its place and its full
        // size.
        EXPECT_EQ(rowPixel(*entry, x, 0), glyphColour(codes[n]));
        EXPECT_EQ(rowPixel(*entry, x + glyphWidthOf(codes[n]) - 1, glyphHeightOf(codes[n]) - 1),
                  glyphColour(codes[n]));
    }
    // The row ends with the last glyph's own width, without the spacing that would follow it. Its
    // height is that of the tallest glyph in the font, not of this text.
    EXPECT_EQ(entry->_quad->pixelRect.right, int(glyphs[4].left) + glyphWidthOf('e'));
    EXPECT_EQ(entry->_quad->pixelRect.height(), 12);
    EXPECT_FLOAT_EQ(entry->_quad->origin.x, -entry->_quad->width / 2);
    EXPECT_EQ(entry->_lastUsedFrame, 1);
}

// A page halved to fit keeps a halved source while its glyphs keep the full
// image's rectangles: the row shows each glyph whole, at its full size.
TEST_F(FontCacheTest, GlyphsOfAHalvedPageAreEnlargedIntoTheRow) {
    MemoryImageFile& halved = *codePage->pSavedSourceData;
    // Only the stored image shrinks; the glyph rectangles stay as they were. All glyphs of this
    // page are 20 by 10 at even positions, so halving does not mix the colours of neighbours.
    halved.halveSize();
    codePage->scaleFactor = 2;
    // The symbols are 258, 256 and 257, an order that differs from the page, so copying a stretch
    // of the page in one piece would fail.
    const UString text = textOf({31, 0x80, 0x82, 31, 0x80, 0x80, 31, 0x80, 0x81});
    drawInFrame(1, text);
    const int row = entryIndexOf(text);
    ASSERT_GE(row, 0);
    const FontQuadCacheEntry& entry = *entryAt(row);
    int x = entry._quad->pixelRect.left;
    for (int code : {258, 256, 257}) {
        SCOPED_TRACE(code);
        const PixelRect& glyph = font->symbolData[code].pQuad->pixelRect;
        // Rectangles are in full-size units, so each coordinate is halved to find the pixel:
        // symbol 257 starts at 20 and is read at 10.
        const uint32_t colour =
            halved
                .pImageData[size_t(glyph.top / 2) * size_t(halved.width) + size_t(glyph.left / 2)];
        // Rules out that the comparisons below merely match two blank pixels.
        EXPECT_NE(colour, 0u);
        EXPECT_EQ(rowPixel(entry, x, 0), colour);
        EXPECT_EQ(rowPixel(entry, x + glyphWidthOf(code) - 1, glyphHeightOf(code) - 1), colour);
        x += advance(code);
    }
}

TEST_F(FontCacheTest, RefillingARowClearsWhatTheOldTextLeft) {
    drawInFrame(1, "WWWWWWWW");
    // The pointer stays usable throughout, because later texts refill this same entry. The frames
    // are far enough apart for row 0 to be free each time.
    FontQuadCacheEntry* entry = entryAt(0);
    const int oldRight = entry->_quad->pixelRect.right;
    drawInFrame(10, "iiii");
    ASSERT_EQ(entryAt(0)->_text, "iiii");
    EXPECT_LT(entry->_quad->pixelRect.right, oldRight);
    // Eight times "W" ends at 7 * 6 + 5 = 47, four times "i" at 3 * 4 + 3 = 15. Pixel 46 therefore
    // belonged only to the old text and must be empty now.
    EXPECT_EQ(rowPixel(*entry, oldRight - 1, 0), 0u);
    drawInFrame(20, "WWWWWWWW");
    font->bClearCacheToWhite = 1;
    drawInFrame(30, "iiii");
    ASSERT_EQ(entryAt(0)->_text, "iiii");
    // With bClearCacheToWhite the cleared pixels are white but keep an alpha of 0, so they remain
    // invisible.
    EXPECT_EQ(rowPixel(*entry, oldRight - 1, 0), 0x00FFFFFFu);
}

TEST_F(FontCacheTest, WideTextsAreHalvedAtSymbolBoundaries) {
    // 21 code-page symbols of 21 units each: too wide for one row. The
    // middle byte lies inside an escape whose bytes are below 128.
    UString text;
    // The text is 21 * 21 = 441 units wide and 63 bytes long. Half of 63 is 31, the second byte of
    // an escape, so the cut has to move to a multiple of 3.
    for (int i = 0; i < 21; ++i) text += textOf({31, 0, 1});
    drawInFrame(1, text);
    int rows = 0;
    for (BasicLink* node = font->_cacheEntries._firstChild; node; node = node->_next) {
        const UString& held = static_cast<FontQuadCacheEntry*>(node)->_text;
        if (held.isEmpty()) continue;
        ++rows;
        // Each piece must hold whole escapes of three bytes and begin with byte 31. A cut inside
        // an escape would turn its remaining bytes into plain symbols.
        EXPECT_EQ(held.length() % 3, 0u);
        EXPECT_EQ(held[0], char(31));
    }
    EXPECT_EQ(rows, 2);
}

TEST_F(FontCacheTest, ALostPresentationDropsTheCache) {
    drawInFrame(1, "ABCD");
    // Going inactive keeps the cache; only the change to MODE_LOST empties both lists. The next
    // draw then builds a new texture, and its text gets row 0 again.
    font->onJEXmodeChange(MODE_OK, MODE_INACTIVE);
    EXPECT_EQ(font->_cacheTextures.countChildren(), 1);
    font->onJEXmodeChange(MODE_INACTIVE, MODE_LOST);
    EXPECT_EQ(font->_cacheTextures.countChildren(), 0);
    EXPECT_EQ(font->_cacheEntries.countChildren(), 0);
    drawInFrame(2, "ABCD");
    EXPECT_EQ(entryIndexOf("ABCD"), 0);
}

TEST_F(FontQuadTest, TheTimeToLiveComesFromTheConfiguration) {
    struct Case {
        const char* stored;
        int expected;
    };
    const Case cases[] = {{nullptr, 2}, {"5", 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "missing");
        MemoryIniFile config("font.cfg");
        if (c.stored) config.setString("FontQuad", "cacheTTLframes", c.stored);
        std::optional<InstalledService<MemoryIniFile>> installed;
        // The configuration is in place only while the FontQuad is constructed, so the value must
        // be read by the constructor.
        installed.emplace(engine.engine()._config, config);
        FontQuad configured;
        installed.reset();
        EXPECT_EQ(configured.cacheTTLframes, c.expected);
        // A missing setting is also written back, so the configuration holds the default of 2
        // afterwards, while a stored 5 stays as it is.
        EXPECT_EQ(config.getInt("FontQuad", "cacheTTLframes"), c.expected);
    }
}

}  // namespace
