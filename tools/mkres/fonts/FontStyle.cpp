#include "fonts/FontStyle.h"

namespace mkfonts {

// Sizes for an 800 x 600 screen. The tiny font starts at "!" and is never
// composed, so its page holds the accented letters whole.
FontStyle FontStyle::tiny() {
    FontStyle style;
    style.name = "tiny";
    style.bold = false;
    style.pixelSize = 9;
    style.firstSymbol = 33;
    style.composes = false;
    return style;
}

FontStyle FontStyle::small() {
    FontStyle style;
    style.name = "small";
    style.pixelSize = 12;
    style.upperLift = 2;
    style.lowerLift = 4;
    return style;
}

// The outline is one pixel wide and neighbouring glyphs share a column of it
// (the program's spacing is -1), so the accents sit on the letters' outline.
FontStyle FontStyle::smallOutline() {
    FontStyle style = small();
    style.name = "small-outline";
    style.upperLift = 3;
    style.lowerLift = 5;
    style.accentGap = 0;
    style.outlined = true;
    return style;
}

// The program gives no spacing to the medium font: the cells carry it.
FontStyle FontStyle::medium() {
    FontStyle style;
    style.name = "medium";
    style.pixelSize = 18;
    style.upperLift = 3;
    style.lowerLift = 5;
    style.padLeft = 1;
    style.padRight = 1;
    return style;
}

FontStyle FontStyle::large() {
    FontStyle style;
    style.name = "large";
    style.pixelSize = 32;
    style.upperLift = 5;
    style.lowerLift = 11;
    style.padLeft = 1;
    style.padRight = 1;
    style.pages = 3;
    return style;
}

std::vector<FontStyle> FontStyle::all() {
    return {tiny(), small(), smallOutline(), medium(), large()};
}

std::vector<FontStyle> FontStyle::withCodePages() {
    return {small(), smallOutline(), medium(), large()};
}

}  // namespace mkfonts
