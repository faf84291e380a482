#pragma once

#include <cstdint>
#include <vector>

namespace mkfonts {

// The symbols 0 to 255 of the Western fonts: the bytes of the Windows-1252
// code page, in which the texts of the Western languages are written, with
// the program's own uses of a few bytes (the menus' mark and the button icons
// among the control bytes, a dotless i at 127) and the letters that the fonts compose from a
// base letter and an accent.
class WesternCodePage {
public:
    static constexpr int kSymbols = 256;
    // The menus' mark: radio buttons, check boxes and the current player's
    // bullet draw this one-byte text.
    static constexpr int kMark = 1;
    // The corner mark of a collapsed panel, which opens downward when
    // clicked: a triangle pointing down.
    static constexpr int kOpenMark = 11;
    // The medals' count label: a multiplication sign.
    static constexpr int kTimes = 12;
    static constexpr int kDotlessI = 127;
    static constexpr int kCedilla = 184;

    // The character that a symbol shows, 0 for a control byte or a byte that
    // the code page leaves unassigned. Icons are not characters.
    static uint32_t character(int symbol);
    // The accents that the fonts lay over base letters, the cedilla aside:
    // it hangs below its letter and keeps a letter's cell.
    static bool isAccent(int symbol);
    // The base letter of a letter that the fonts compose, or -1.
    static int composedBase(int symbol);
    // Every symbol of the texts of every language, by symbol code. The fonts
    // are checked against all of them: each language writes its Windows-1252
    // characters as single bytes, which these pages draw, Spanish and the
    // code-page languages included; codes 256 and above appear when a text
    // names a code-page glyph.
    static std::vector<bool> usedSymbols();
};

}  // namespace mkfonts
