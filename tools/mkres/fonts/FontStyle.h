#pragma once

#include <string>
#include <vector>

namespace mkfonts {

// How one of the five fonts is rendered. The accent lifts are those that
// the program sets on the font: the cell's height above the baseline is
// chosen so that, with them, a composed accent sits accentGap pixels above
// capitals and small letters alike.
struct FontStyle {
    std::string name;  // in the page file names: "gfx/font/font-NAME.tga"
    bool bold = true;
    int pixelSize = 12;
    int firstSymbol = 0;   // the symbol of the page's first cell
    bool composes = true;  // the program composes its accented letters
    int upperLift = 0;
    int lowerLift = 0;
    int accentGap = 1;
    bool outlined = false;
    int padLeft = 0;
    int padRight = 0;
    int pages = 1;  // the Western symbols spread over this many pages

    static FontStyle tiny();
    static FontStyle small();
    static FontStyle smallOutline();
    static FontStyle medium();
    static FontStyle large();
    // The five, in the order of the program's loading steps.
    static std::vector<FontStyle> all();
    // The four that have code-page pages, in the order the program loads
    // their families.
    static std::vector<FontStyle> withCodePages();
};

}  // namespace mkfonts
