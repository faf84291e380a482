/*
 * Loads the generated pages into the program's font class with the program's settings and checks
 * the result: page sizes, glyph coverage, symbol numbering, the place of accents and repeatable
 * output. The table of setups drives most tests, and buildFont() makes a fresh font from it each
 * time, while the Western pages are generated once for a whole suite and shared. The code-page
 * tests build on the same fonts: the Western pages go in first and are composed, then a language's
 * own pages follow from symbol 256. Coverage is judged by walking the built-in texts, not a fixed
 * list of characters.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "ContactSheet.h"
#include "LoadedFont.h"
#include "fonts/FontPages.h"
#include "fonts/GlyphList.h"
#include "language/BuiltinTexts.h"
#include "support/EngineScope.h"
#include "support/LanguageNumbers.h"

namespace {

// Given as a page's first symbol, it makes the page go on after the last symbol loaded.
constexpr uint16_t kContinue = FontQuad::CONTINUE_NUMBERING;
constexpr int kFirstCodePageSymbol = 256;
// The program's check covers languages 0 to 3; a separate test takes in the range up to Spanish.
constexpr int kWesternLanguages = 4;

// The program's settings of one font and what it does after the pages.
struct FontSetup {
    // Also the family name in the code-page paths, as in font-small-1.tga.
    const char* name;
    std::vector<std::string> pages;
    // kContinue on a font's first page leaves the start to the font itself, which is 33 for the
    // tiny one.
    uint16_t firstSymbol;
    bool bClearWhite;
    bool bCache;
    int spaceWidth;
    int spacing;
    // The lifts must be set before the accented letters are composed.
    int lowerLift;
    int upperLift;
    // Runs the check on the bare pages, so that accented letters must already have a glyph in
    // their own cell. Without it the check comes after composing.
    bool bVerifyBeforeCompose;
    bool bCompose;
};

const std::vector<FontSetup>& fontSetups() {
    // Built on the first call and kept, so the returned reference stays valid for the whole run.
    static const std::vector<FontSetup> setups = {
        {"tiny", {"gfx/font/font-tiny.tga"}, kContinue, true, true, 3, 1, 0, 0, false, false},
        {"small", {"gfx/font/font-small.tga"}, 0, true, true, 3, 1, 4, 2, false, true},
        {"small-outline",
         {"gfx/font/font-small-outline.tga"},
         0,
         false,
         true,
         3,
         -1,
         5,
         3,
         false,
         true},
        {"medium", {"gfx/font/font-medium.tga"}, 0, true, true, 6, 0, 5, 3, false, true},
        {"large",
         {"gfx/font/font-large-1.tga", "gfx/font/font-large-2.tga", "gfx/font/font-large-3.tga"},
         0,
         false,
         false,
         16,
         1,
         11,
         5,
         true,
         true},
    };
    return setups;
}

// The result points into the given vector and lives only as long as that does. A missing page
// throws, which ends the test instead of leaving a font half filled.
const mkfonts::FontImage& pageNamed(const std::vector<mkfonts::FontImage>& pages,
                                    const std::string& path) {
    for (const mkfonts::FontImage& page : pages)
        if (page.path == path) return page;
    throw std::runtime_error("no page " + path);
}

// The first symbol of the checked languages' texts without a glyph, as the
// program's check reports it; "" when every symbol has one.
std::string firstMissingSymbol(const FontQuad& font, int firstLanguage, int lastLanguage) {
    // Both ends are included, so one language is checked by passing it twice.
    for (int language = firstLanguage; language <= lastLanguage; ++language) {
        for (int number = 0; number < TEXT_MAX; ++number) {
            const UString text(builtinTexts[language * TEXT_MAX + number]);
            for (int i = 0; i < int(text.length()); ++i) {
                const int code = FontQuad::readSymbol(text, i);
                // The space and the colour mark-up draw nothing and may lack a glyph.
                if (code == ' ' || code == FontQuad::COLOUR_ESCAPE) continue;
                // Only the letter's own quad is asked for; a missing accent goes unnoticed here
                // and is tested separately.
                if (!font.symbolData[code].pQuad)
                    return "symbol " + std::to_string(code) + " of text " +
                           std::to_string(language) + "-" + std::to_string(number);
            }
        }
    }
    return "";
}

// Builds the font as the loading step does; the program's completeness check
// runs where it would, and its result is kept.
std::unique_ptr<LoadedFont> buildFont(const FontSetup& setup,
                                      const std::vector<mkfonts::FontImage>& pages,
                                      std::string* missing) {
    // Nothing carries over between calls, so a test may add pages to its font without touching
    // another's.
    auto loaded = std::make_unique<LoadedFont>();
    FontQuad& font = loaded->font;
    font.bClearCacheToWhite = setup.bClearWhite;
    font.bUseStringCache = setup.bCache;
    font._spaceWidth = setup.spaceWidth;
    font._defaultSpacing = setup.spacing;
    font._lowerAccentLift = setup.lowerLift;
    font._upperAccentLift = setup.upperLift;
    uint16_t first = setup.firstSymbol;
    for (const std::string& path : setup.pages) {
        loaded->addPage(pageNamed(pages, path), first);
        // Only the first page has a number of its own; the others join on, so the order of the
        // paths matters.
        first = kContinue;
    }
    // At this point the cells still show what the pages hold, such as the plain base letter in the
    // place of an accented one.
    if (setup.bVerifyBeforeCompose && missing)
        *missing = firstMissingSymbol(font, 0, kWesternLanguages - 1);
    if (setup.bCompose) font.buildCompositeChars();
    // A font that is neither checked early nor composed leaves the result as the caller set it,
    // and a null pointer skips the check.
    if (!setup.bVerifyBeforeCompose && setup.bCompose && missing)
        *missing = firstMissingSymbol(font, 0, kWesternLanguages - 1);
    return loaded;
}

// The code-page pages of one family, in page order.
std::vector<const mkfonts::FontImage*> familyPages(const std::vector<mkfonts::FontImage>& pages,
                                                   const std::string& codePage,
                                                   const std::string& family) {
    // The pointers lead into the given vector, which must outlive them and stay unchanged.
    std::vector<const mkfonts::FontImage*> found;
    for (int number = 1;; ++number) {
        const std::string path =
            "gfx/font/" + codePage + "/font-" + family + "-" + std::to_string(number) + ".tga";
        auto page = std::find_if(pages.begin(), pages.end(),
                                 [&](const mkfonts::FontImage& p) { return p.path == path; });
        // Stops at the first missing number, so a page behind a gap is not found; the page count
        // at the end of the code-page test relies on this.
        if (page == pages.end()) return found;
        found.push_back(&*page);
    }
}

// The rows of a glyph that hold ink, first and last; (-1, -1) for none.
std::pair<int, int> inkRows(const LoadedFont& loaded, const Quad* glyph) {
    int first = -1;
    int last = -1;
    for (int y = 0; y < glyph->pixelRect.height(); ++y) {
        for (int x = 0; x < glyph->pixelRect.width(); ++x) {
            // Alpha below 64, about a quarter of full, counts as empty, so that the faint rim of a
            // smoothed edge does not move the measured rows.
            if (loaded.alphaAt(glyph, x, y) < 64) continue;
            // The first row is set once and the last is overwritten: ink in rows 3 to 9 gives (3,
            // 9).
            if (first < 0) first = y;
            last = y;
        }
    }
    return {first, last};
}

// Shares one set of Western pages among the tests of a suite, which must therefore leave them
// unchanged; the engine scope is made anew for each test.
class FontPagesTest : public testing::Test {
protected:
    // CodePageTest inherits this step and its counterpart, so the pages are generated again for
    // that suite.
    static void SetUpTestSuite() {
        western = new std::vector<mkfonts::FontImage>(mkfonts::FontPages::western());
    }
    static void TearDownTestSuite() { delete western; }

    static std::vector<mkfonts::FontImage>* western;
    EngineScope engine;
};

std::vector<mkfonts::FontImage>* FontPagesTest::western = nullptr;

// The order matters as well as the set of pages, so paths are compared position by position.
TEST_F(FontPagesTest, TheSevenPagesComeInLoadingOrderWithPowerOfTwoSides) {
    const std::vector<std::string> expected = {
        "gfx/font/font-tiny.tga",   "gfx/font/font-small.tga",   "gfx/font/font-small-outline.tga",
        "gfx/font/font-medium.tga", "gfx/font/font-large-1.tga", "gfx/font/font-large-2.tga",
        "gfx/font/font-large-3.tga"};
    // Has to stop the test on failure, since the loop indexes the pages by the expected count.
    ASSERT_EQ(western->size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const mkfonts::FontImage& page = (*western)[i];
        SCOPED_TRACE(page.path);
        EXPECT_EQ(page.path, expected[i]);
        // A power of two shares no bit with the number below it: 256 & 255 is 0, but 384 & 383 is
        // 256.
        EXPECT_EQ(page.width & (page.width - 1), 0);
        EXPECT_EQ(page.height & (page.height - 1), 0);
        EXPECT_LE(std::max(page.width, page.height), 512);
        // Four bytes a pixel, without padding between rows.
        ASSERT_EQ(page.rgba.size(), size_t(page.width) * size_t(page.height) * 4);
        for (const mkfonts::SkinRect& skin : page.skins) {
            EXPECT_GT(skin.width, 0);
            EXPECT_GT(skin.height, 0);
            EXPECT_LE(skin.left + skin.width, page.width);
            EXPECT_LE(skin.top + skin.height, page.height);
        }
    }
}

// The program's check, for every font it is run on, at the point where the
// loading step runs it.
TEST_F(FontPagesTest, EveryCheckedSymbolHasAGlyphWhereTheProgramChecks) {
    // The check must first fail on a font without glyphs; otherwise an empty result below would
    // prove nothing.
    const FontQuad empty;
    ASSERT_NE(firstMissingSymbol(empty, 0, kWesternLanguages - 1), "");
    for (const FontSetup& setup : fontSetups()) {
        if (!setup.bCompose) continue;
        // buildFont() must overwrite this text, so a check that did not run fails the comparison
        // too.
        std::string missing = "not checked";
        buildFont(setup, *western, &missing);
        EXPECT_EQ(missing, "") << setup.name;
    }
}

// Beyond what the program checks: every Windows-1252 language, Spanish
// included, finds a glyph for each of its symbols in the fonts as they draw.
TEST_F(FontPagesTest, EveryWesternLanguageHasItsGlyphsOnceComposed) {
    for (const FontSetup& setup : fontSetups()) {
        if (!setup.bCompose) continue;
        const std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        // The range runs by language number, so the languages between English and Spanish are
        // covered along with them.
        EXPECT_EQ(firstMissingSymbol(loaded->font, ENGLISH, SPANISH), "") << setup.name;
    }
}

// The menus draw symbol 1 as their mark in every font but the tiny one.
TEST_F(FontPagesTest, EveryFontButTheTinyOneHoldsTheMenusMark) {
    for (const FontSetup& setup : fontSetups()) {
        // Among the setups only the tiny font continues the numbering on its first page, which
        // singles it out here.
        if (setup.firstSymbol == kContinue) continue;
        SCOPED_TRACE(setup.name);
        const std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        const Quad* mark = loaded->font.symbolData[1].pQuad;
        ASSERT_NE(mark, nullptr);
        // A quad alone could still be blank, so at least one row must hold ink.
        EXPECT_NE(inkRows(*loaded, mark).first, -1);
    }
}

// Cells are counted, not named: one too many or too few would shift the symbols after it, and the
// total would miss 256.
TEST_F(FontPagesTest, PagesFillTheSymbolsTheProgramCounts) {
    for (const FontSetup& setup : fontSetups()) {
        SCOPED_TRACE(setup.name);
        const std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        const FontQuad& font = loaded->font;
        EXPECT_EQ(font.nextSymbolToLoad, 256);
        // Where the pages start at symbol 0, the space's one-pixel cell uses up its number but
        // leaves no quad.
        EXPECT_EQ(font.symbolData[' '].pQuad, nullptr);
        // The tiny font begins right after the space, so symbol 33 must be filled and 32 must not.
        const int first = setup.firstSymbol == kContinue ? 33 : 0;
        EXPECT_NE(font.symbolData[first].pQuad, nullptr);
        if (first > 0) {
            EXPECT_EQ(font.symbolData[first - 1].pQuad, nullptr);
        }
        // Letters share the cell height, which the font keeps as its line.
        EXPECT_EQ(int(font.symbolData['A'].pQuad->height), font._maxHeight);
        // The g reaches below the baseline and the A does not, yet both must fill the same cell.
        EXPECT_EQ(int(font.symbolData['g'].pQuad->height), font._maxHeight);
    }
}

// An accent stands over its letter: centred, clear of the letter's ink but
// close to it, with small letters and capitals alike.
TEST_F(FontPagesTest, ComposedAccentsSitJustAboveTheirLetters) {
    // Capitals and small letters with acute, dieresis, grave, tilde and circumflex, since the two
    // sizes of letter have lifts of their own.
    const int letters[] = {0xC9, 0xE9, 0xDC, 0xFC, 0xC8, 0xEC, 0xD1, 0xF1, 0xC2, 0xEA, 0xC0, 0xF9};
    for (const FontSetup& setup : fontSetups()) {
        if (!setup.bCompose) continue;
        const std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        const FontQuad& font = loaded->font;
        for (int code : letters) {
            SCOPED_TRACE(std::string(setup.name) + " symbol " + std::to_string(code));
            const FontQuad::SymbolData& symbol = font.symbolData[code];
            // Must stop the test on failure, as the accent's quad is read next.
            ASSERT_NE(symbol.pAccentQuad, nullptr);
            const std::pair<int, int> base = inkRows(*loaded, symbol.pQuad);
            const std::pair<int, int> accent = inkRows(*loaded, symbol.pAccentQuad);
            // Rows counted down from the pen line: the accent's top row lies
            // accentY rows above it.
            const int gap = base.first - (accent.second - symbol.accentY) - 1;
            // If the letter's ink starts in row 6 and the accent's ends in its row 5, an accentY
            // of 1 raises that to row 4, and 6 - 4 - 1 leaves one clear row. A negative gap would
            // mean overlap.
            EXPECT_GE(gap, 0);
            EXPECT_LE(gap, 3);
            const float accentCentre = symbol.accentX + symbol.pAccentQuad->width / 2;
            // Both centres are measured from the pen. An accent 6 wide at accentX 2 has its centre
            // at 5, one pixel off that of a letter 12 wide, which the tolerance allows.
            EXPECT_NEAR(accentCentre, symbol.pQuad->width / 2, 1.5f);
        }
    }
}

// The cedilla keeps a letter's cell: the program sets it at the pen line,
// so its ink hangs below the letter's.
TEST_F(FontPagesTest, CedillasHangBelowTheirLetters) {
    for (const FontSetup& setup : fontSetups()) {
        if (!setup.bCompose) continue;
        SCOPED_TRACE(setup.name);
        const std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        // The capital and the small c with cedilla.
        for (int code : {0xC7, 0xE7}) {
            const FontQuad::SymbolData& symbol = loaded->font.symbolData[code];
            // With no lift the two quads share their top row, so their ink rows can be compared
            // directly below.
            EXPECT_EQ(symbol.accentY, 0);
            const int baseBottom = inkRows(*loaded, symbol.pQuad).second;
            const int cedillaBottom = inkRows(*loaded, symbol.pAccentQuad).second;
            EXPECT_GT(cedillaBottom, baseBottom);
            // The hook may use the room under the letter but must stay within the line's height.
            EXPECT_LE(cedillaBottom, loaded->font._maxHeight);
        }
    }
}

// Generates the Western pages a second time and compares them with the shared set, so that output
// depending on chance or leftover state shows up.
TEST_F(FontPagesTest, TwoRunsGiveTheSameBytes) {
    const std::vector<mkfonts::FontImage> again = mkfonts::FontPages::western();
    ASSERT_EQ(again.size(), western->size());
    for (size_t i = 0; i < again.size(); ++i) {
        EXPECT_EQ(again[i].path, (*western)[i].path);
        EXPECT_TRUE(again[i].rgba == (*western)[i].rgba) << again[i].path;
        // Equal counts are needed before the rectangles are compared by index.
        ASSERT_EQ(again[i].skins.size(), (*western)[i].skins.size());
        for (size_t s = 0; s < again[i].skins.size(); ++s) {
            EXPECT_EQ(again[i].skins[s].left, (*western)[i].skins[s].left);
            EXPECT_EQ(again[i].skins[s].top, (*western)[i].skins[s].top);
        }
    }
}

// A code page's families, added to the Western fonts as the completion
// steps add them: glyph 0 of the list at symbol 256 and every reference of
// the language's texts drawn.
class CodePageTest : public FontPagesTest, public testing::WithParamInterface<int> {};

TEST_P(CodePageTest, FamiliesCompleteTheFontsFromSymbol256) {
    const int language = GetParam();
    const std::string codePage = mkfonts::GlyphList::codePageOf(language);
    ASSERT_FALSE(codePage.empty());
    // The order of this list fixes the numbering: character n becomes symbol 256 + n.
    const std::vector<uint32_t> characters = mkfonts::GlyphList::ofLanguage(language);
    const std::vector<mkfonts::FontImage> pages =
        mkfonts::FontPages::codePage(codePage, characters);
    for (const FontSetup& setup : fontSetups()) {
        // The tiny font has no pages for the code pages.
        if (std::string(setup.name) == "tiny") continue;
        SCOPED_TRACE(std::string(codePage) + " " + setup.name);
        const std::vector<const mkfonts::FontImage*> family =
            familyPages(pages, codePage, setup.name);
        // The first page is read below, so an empty family has to end the test here.
        ASSERT_FALSE(family.empty());
        // Composing is already done when the code-page glyphs arrive; it concerns only the Western
        // symbols.
        std::unique_ptr<LoadedFont> loaded = buildFont(setup, *western, nullptr);
        uint16_t first = kFirstCodePageSymbol;
        for (const mkfonts::FontImage* page : family) {
            loaded->addPage(*page, first);
            first = kContinue;
        }
        const FontQuad& font = loaded->font;
        // One cell for each listed character: a list of 300 must leave the next free symbol at
        // 556.
        EXPECT_EQ(font.nextSymbolToLoad, kFirstCodePageSymbol + int(characters.size()));
        const Quad* firstGlyph = font.symbolData[kFirstCodePageSymbol].pQuad;
        ASSERT_NE(firstGlyph, nullptr);
        EXPECT_EQ(loaded->pageOf(firstGlyph).path, family.front()->path);
        // Symbol 256 must be the first rectangle of the first page; the count alone would not
        // reveal cells taken in another order.
        EXPECT_EQ(firstGlyph->pixelRect.left, family.front()->skins[0].left);
        EXPECT_EQ(firstGlyph->pixelRect.top, family.front()->skins[0].top);
        // Only the language whose list was built is checked, since the other one refers to glyphs
        // of its own list.
        EXPECT_EQ(firstMissingSymbol(font, language, language), "");
        // The code-page glyphs keep the line's height.
        EXPECT_EQ(font._maxHeight, int(font.symbolData['A'].pQuad->height));
    }
    // Adds up the pages reachable by family name and number. A page behind a gap, or under a name
    // that is not in the table, is not reached, and the sum falls short.
    size_t pageCount = 0;
    for (const FontSetup& setup : fontSetups())
        pageCount += familyPages(pages, codePage, setup.name).size();
    EXPECT_EQ(pageCount, pages.size()) << "every page belongs to a family numbered without gaps";
}

// Runs the test once for each language, with its own glyph list and pages.
INSTANTIATE_TEST_SUITE_P(JapaneseAndKorean, CodePageTest, testing::Values(JAPANESE, KOREAN));

}  // namespace
