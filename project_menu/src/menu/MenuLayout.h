#pragma once

#include "core/UString.h"
#include "language/TextIds.h"

class Context;
class MenuButton;
class MenuButtonBack;
class TextBox;

// The common furniture of the menu screens, placed on the logical view
// (W x H, 800 x 600 without a graphics device; halves taken on the integers):
// the title at the top, the buttons of the bottom row, and the language texts.
class MenuLayout {
public:
    static constexpr int BOTTOM_BUTTON_WIDTH = 160;
    static constexpr float BOTTOM_BUTTON_INSET = 100.0f;
    static constexpr float BOTTOM_BUTTON_LIFT = 50.0f;
    static constexpr float TITLE_DROP = 50.0f;

    static UString text(TextId id);
    static int halfWidth();
    static int halfHeight();
    // The y of the bottom row of buttons: -H/2 + 50.
    static float bottomRowY();

    // A large white title centred on (0, H/2 - 50), added to the screen.
    static TextBox* addTitle(Context* screen, TextId id);
    // A 160-wide button that closes the screen, at (x, bottom row), no hint.
    static MenuButtonBack* addBackButton(Context* screen, float x, TextId caption);
    // A 160-wide button at the right end of the bottom row, no hint.
    static MenuButton* addNextButton(Context* screen, TextId caption);
    // x of the bottom row's left button: -W/2 + 100.
    static float leftButtonX();
    // x of the bottom row's right button: W/2 - 100.
    static float rightButtonX();
};
