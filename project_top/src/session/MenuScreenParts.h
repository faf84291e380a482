#pragma once

#include "core/UString.h"
#include "language/Language.h"

class JexBase;
class MenuButton;
class MenuButtonBack;
class TextBox;

// The pieces that the game-mode screens share: the title, the dark red
// lines of description and the buttons along the bottom edge, placed in view
// units with the origin at the centre of the screen, where MenuScreenLayout
// places them, but handed back to the caller rather than added to a screen.
class MenuScreenParts {
public:
    // The large white title, centred on its place near the top.
    static TextBox* title(TextId id);
    // A small dark red line, left-aligned at (x, y), without shadow, added
    // to the screen on the pale label that it reads on.
    static void addLine(JexBase& screen, float x, float y, TextId id);
    // Back or Cancel at the bottom left.
    static MenuButtonBack* backButton(TextId caption);
    // A button of the bottom row at x.
    static MenuButton* bottomButton(float x, TextId caption);
    // Next at the bottom right.
    static MenuButton* nextButton();
};
