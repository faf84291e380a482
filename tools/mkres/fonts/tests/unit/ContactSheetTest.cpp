/*
 * Draws sample lines with the generated fonts and saves them as PNG files. For each font in the
 * table the Western pages are loaded and the Western lines written; a composing font then takes on
 * the Japanese and Korean pages in turn and writes their texts further down the same sheet. Both
 * code pages number their glyphs from 256, so the texts of one must be drawn before the next is
 * added.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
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

constexpr int kSheetWidth = 800;
constexpr int kSheetHeight = 600;
constexpr int kMargin = 8;
constexpr const char* kSheetFolder = "font-sheets";

// A line written in UTF-8 as the Western code page's bytes.
UString westernBytes(const std::string& utf8) {
    // Expects complete sequences of one to three bytes; the lead byte alone decides how many are
    // read.
    std::string out;
    for (size_t at = 0; at < utf8.size();) {
        const uint8_t lead = uint8_t(utf8[at]);
        uint32_t code = lead;
        if (lead >= 0xE0) {
            // The trade mark sign is E2 84 A2: 0x2000, 0x100 and 0x22 join to 0x2122.
            code = (lead & 0x0Fu) << 12 | (uint8_t(utf8[at + 1]) & 0x3Fu) << 6 |
                   (uint8_t(utf8[at + 2]) & 0x3Fu);
            at += 3;
        } else if (lead >= 0xC0) {
            // For é, C3 A9, this gives 0xC0 | 0x29 = 0xE9, which is already its byte in the code
            // page.
            code = (lead & 0x1Fu) << 6 | (uint8_t(utf8[at + 1]) & 0x3Fu);
            at += 2;
        } else {
            at += 1;
        }
        // These four characters have code points above 255, but the code page keeps them between
        // 0x80 and 0x9F, so they must be mapped before the cut to one byte.
        if (code == 0x152) code = 0x8C;
        if (code == 0x153) code = 0x9C;
        if (code == 0x2122) code = 0x99;
        if (code == 0x178) code = 0x9F;
        out += char(code);
    }
    return UString(out.c_str());
}

// The texts of a language richest in the characters beyond ASCII.
std::vector<UString> richestTexts(int language, size_t count) {
    // Holds the negated score and the text number, so that a plain ascending sort puts the richest
    // text first and settles ties by the lower number.
    std::vector<std::pair<int, int>> scored;
    for (int number = 0; number < TEXT_MAX; ++number) {
        // The table holds TEXT_MAX entries for one language after another, so text 5 of language 2
        // is entry 2 * TEXT_MAX + 5.
        const std::string text = builtinTexts[language * TEXT_MAX + number];
        // The limit counts bytes, not characters.
        if (text.size() > 70) continue;
        const int score =
            int(std::count_if(text.begin(), text.end(), [](char c) { return uint8_t(c) >= 0x80; }));
        scored.push_back({-score, number});
    }
    std::sort(scored.begin(), scored.end());
    std::vector<UString> texts;
    // Yields fewer than count texts when too few are short enough.
    for (size_t i = 0; i < count && i < scored.size(); ++i)
        texts.push_back(UString(builtinTexts[language * TEXT_MAX + scored[i].second]));
    return texts;
}

std::vector<UString> westernSamples() {
    std::vector<UString> lines = {
        westernBytes("The quick brown fox jumps over the lazy dog. 0123456789 +-*/=%()[]"),
        westernBytes("Voix ambiguë d'un cœur qui, au zéphyr, préfère les jattes de kiwis. Ça, Où"),
        westernBytes("Falsches Üben von Xylophonmusik quält jeden größeren Zwerg. ÄÖÜ äöü"),
        westernBytes("Quel vituperabile xenofobo zelante assaggia il whisky. È così, più, già"),
        westernBytes("Œuf-Étoile® © ™ ° µ § £ ² ¨ ÀÂÃÈÉÊËÌÍÎÏÑÒÓÔÕÙÚÛÝŸ àâãèéêëìíîïñòóôõùúûýÿçÇ"),
        UString(builtinTexts[448]) + "   " + builtinTexts[449] + "   " + builtinTexts[450] + "   " +
            builtinTexts[452] + "   \x03 \x04 \x05 \x06"};
    // Adds up to two texts for each of the languages 0 to 3.
    for (int language = 0; language < 4; ++language)
        for (const UString& text : richestTexts(language, 2)) lines.push_back(text);
    return lines;
}

// The settings that loadWestern() gives a font before its pages go in.
struct SheetFont {
    const char* name;
    // In loading order, since later pages go on with the numbering of the earlier ones.
    std::vector<const char*> pages;
    // Symbol number of the first cell on the first page; 65535 goes on from where the font's
    // numbering stands.
    uint16_t first;
    int spaceWidth;
    int spacing;
    int lowerLift;
    int upperLift;
    // Also decides whether the font gets the Japanese and Korean pages and texts.
    bool bCompose;
};

const SheetFont kFonts[] = {
    {"tiny", {"gfx/font/font-tiny.tga"}, 65535, 3, 1, 0, 0, false},
    {"small", {"gfx/font/font-small.tga"}, 0, 3, 1, 4, 2, true},
    {"small-outline", {"gfx/font/font-small-outline.tga"}, 0, 3, -1, 5, 3, true},
    {"medium", {"gfx/font/font-medium.tga"}, 0, 6, 0, 5, 3, true},
    {"large",
     {"gfx/font/font-large-1.tga", "gfx/font/font-large-2.tga", "gfx/font/font-large-3.tga"},
     0,
     16,
     1,
     11,
     5,
     true},
};

std::unique_ptr<LoadedFont> loadWestern(const SheetFont& setup,
                                        const std::vector<mkfonts::FontImage>& pages) {
    auto loaded = std::make_unique<LoadedFont>();
    loaded->font._spaceWidth = setup.spaceWidth;
    loaded->font._defaultSpacing = setup.spacing;
    loaded->font._lowerAccentLift = setup.lowerLift;
    loaded->font._upperAccentLift = setup.upperLift;
    uint16_t first = setup.first;
    for (const char* path : setup.pages) {
        // Pages are found by path, so their order in the vector does not matter.
        for (const mkfonts::FontImage& page : pages)
            if (page.path == path) loaded->addPage(page, first);
        first = 65535;
    }
    // Composing waits until the last page is in, because a base letter and its accent may lie on
    // different pages.
    if (setup.bCompose) loaded->font.buildCompositeChars();
    return loaded;
}

void addCodePage(LoadedFont& loaded, const std::vector<mkfonts::FontImage>& pages,
                 const std::string& codePage, const std::string& family) {
    // The Western symbols take 0 to 255, so a code page begins right after them.
    uint16_t first = 256;
    for (int number = 1;; ++number) {
        const std::string path =
            "gfx/font/" + codePage + "/font-" + family + "-" + std::to_string(number) + ".tga";
        auto page = std::find_if(pages.begin(), pages.end(),
                                 [&](const mkfonts::FontImage& p) { return p.path == path; });
        // The first number without a page ends the family, so its pages must be numbered from 1
        // without gaps.
        if (page == pages.end()) return;
        loaded.addPage(*page, first);
        first = 65535;
    }
}

// The first page of a code-page family as it is stored.
void savePageOne(const std::vector<mkfonts::FontImage>& pages, const std::string& codePage,
                 const std::string& family) {
    const std::string path = "gfx/font/" + codePage + "/font-" + family + "-1.tga";
    for (const mkfonts::FontImage& page : pages) {
        if (page.path != path) continue;
        // The sheet has the page's own size, so the PNG shows it pixel for pixel, with the sheet's
        // blue where the page is transparent.
        ContactSheet sheet(page.width, page.height);
        sheet.drawPage(page, 0, 0);
        const std::string file =
            std::string(kSheetFolder) + "/" + codePage + "-" + family + "-1.png";
        EXPECT_TRUE(sheet.savePng(file, page.width, page.height, 1)) << file;
    }
}

// Draws sample texts in every font into PNG files in the build folder, for a
// person to look at; the test only checks that they were written.
TEST(ContactSheetTest, SampleTextsOfEveryFontAreDrawnForReview) {
    EngineScope engine;
    // savePng() only opens the file and does not make its folder. A folder left from an earlier
    // run is no error.
    std::filesystem::create_directories(kSheetFolder);
    const std::vector<mkfonts::FontImage> western = mkfonts::FontPages::western();
    std::vector<std::pair<std::string, std::vector<mkfonts::FontImage>>> codePages;
    for (int language : {JAPANESE, KOREAN}) {
        const std::string name = mkfonts::GlyphList::codePageOf(language);
        codePages.push_back({name, mkfonts::FontPages::ofLanguage(language)});
    }
    for (const SheetFont& setup : kFonts) {
        std::unique_ptr<LoadedFont> loaded = loadWestern(setup, western);
        ContactSheet sheet(kSheetWidth, kSheetHeight);
        // Accents are drawn above a line's y, so the first line needs extra room: it starts at 8 +
        // 16 = 24.
        int y = kMargin + 16;
        // The sheet does not grow: whatever falls beyond its edges is left out when pixels are
        // blended.
        for (const UString& line : westernSamples()) y = sheet.write(*loaded, line, kMargin, y);
        if (setup.bCompose) {
            for (size_t i = 0; i < codePages.size(); ++i) {
                addCodePage(*loaded, codePages[i].second, codePages[i].first, setup.name);
                savePageOne(codePages[i].second, codePages[i].first, setup.name);
                // The index stands for the language here, so it must follow the order of the list
                // that filled codePages.
                for (const UString& line : richestTexts(i == 0 ? JAPANESE : KOREAN, 2))
                    y = sheet.write(*loaded, line, kMargin, y);
            }
        }
        const std::string path = std::string(kSheetFolder) + "/" + setup.name;
        ContactSheet pages(1024, 1024);
        int x = 0;
        for (const char* name : setup.pages) {
            for (const mkfonts::FontImage& page : western) {
                if (page.path != name) continue;
                pages.drawPage(page, x, 0);
                // Pages of one font stand side by side with four columns of background between
                // them.
                x += page.width + 4;
            }
        }
        EXPECT_TRUE(pages.savePng(path + "-pages.png", 1024, 512, 1));
        EXPECT_TRUE(sheet.savePng(path + ".png", kSheetWidth, kSheetHeight, 1)) << path;
        // The upper left quarter, 400 x 300 pixels, becomes a picture of 1200 x 900.
        EXPECT_TRUE(sheet.savePng(path + "-zoom.png", kSheetWidth / 2, kSheetHeight / 2, 3))
            << path;
    }
}

}  // namespace
