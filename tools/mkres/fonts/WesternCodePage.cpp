/*
 * Maps the one-byte symbols to Unicode characters and tells which letters are composed, from which
 * base. The answers come from fixed tables and comparisons, without state. usedSymbols() instead
 * scans the built-in texts to find the symbols they need.
 */
#include "fonts/WesternCodePage.h"

#include "gfx/FontQuad.h"
#include "language/BuiltinTexts.h"

namespace mkfonts {

namespace {

// The characters of bytes 0x80 to 0x9F; 0 where the code page has none.
constexpr uint32_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Base letters of the composed letters 192 to 255, '-' where a letter is
// drawn whole; 127 stands for the dotless i.
constexpr char kComposedBases[] =
    "AAAAAA-CEEEEIIII-NOOOOO--UUUUY--"
    "aaaaaa-ceeee\x7F\x7F\x7F\x7F-nooooo--uuuuy-y";
// 64 letters and the closing zero; a missing or extra one would shift the bases after it.
static_assert(sizeof kComposedBases == 65, "one base for each of the symbols 192 to 255");

}  // namespace

uint32_t WesternCodePage::character(int symbol) {
    // A black diamond.
    if (symbol == kMark) return 0x25C6;
    if (symbol == kOpenMark) return 0x25BC;
    if (symbol == kTimes) return 0x00D7;
    // The three marks must be tested before this line, as their symbols lie below 0x20 and would
    // give 0 here.
    if (symbol < 0x20 || symbol >= kSymbols || symbol == 0x7F) return 0;
    if (symbol >= 0x80 && symbol < 0xA0) return kHighControls[symbol - 0x80];
    // Outside 0x80 to 0x9F, Windows-1252 bytes equal their Unicode code points.
    return uint32_t(symbol);
}

bool WesternCodePage::isAccent(int symbol) {
    return symbol == 96 || symbol == 136 || symbol == 152 || symbol == 168 || symbol == 176 ||
           symbol == 180;
}

int WesternCodePage::composedBase(int symbol) {
    // Capital Y with diaeresis lies outside the table's range, at 0x9F.
    if (symbol == 159) return 'Y';
    if (symbol < 192 || symbol >= kSymbols) return -1;
    const char base = kComposedBases[symbol - 192];
    // Symbol 233 reads entry 41, 'e'; symbol 198 reads '-' and gives -1.
    return base == '-' ? -1 : int(uint8_t(base));
}

std::vector<bool> WesternCodePage::usedSymbols() {
    std::vector<bool> used(FontQuad::NUMSYMBOLS, false);
    for (int language = 0; language < LANGUAGE_MAX; ++language) {
        for (int number = 0; number < TEXT_MAX; ++number) {
            // The table is flat, with TEXT_MAX entries for each language in turn.
            const UString text(builtinTexts[language * TEXT_MAX + number]);
            for (int i = 0; i < int(text.length()); ++i) used[FontQuad::readSymbol(text, i)] = true;
        }
    }
    return used;
}

}  // namespace mkfonts
