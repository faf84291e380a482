#pragma once

#include "core/UString.h"
#include "language/TextIds.h"

class Context;
class MenuButton;
class MenuButtonBack;
class TextBox;

// The pieces that every menu screen places alike, on the logical view
// (W x H, 800 x 600 without a graphics service, whose whole-unit halves the
// camera gives): the large white title at the top, the 160-wide buttons of
// the bottom row and the language texts.
class MenuScreenLayout {
public:
    static constexpr int BOTTOM_BUTTON_WIDTH = 160;
    static constexpr float BOTTOM_INSET = 100.0f;
    static constexpr float BOTTOM_LIFT = 50.0f;
    static constexpr float TITLE_DROP = 50.0f;
    // Menu shadows fall this far below what casts them.
    static constexpr float SHADOW_DROP = -4.0f;
    // A hover highlight rises and falls at this share per second: in a
    // quarter of a second.
    static constexpr double HOVER_SPEED = 4.0;

    // The current language's text.
    static UString text(TextId id);

    // The y of the bottom row of buttons: -H/2 + 50.
    static float bottomRowY();
    // x of the bottom row's left button: -W/2 + 100.
    static float leftButtonX();
    // x of the bottom row's right button: W/2 - 100.
    static float rightButtonX();

    // A title in the large font at (0, H/2 - 50), centred both ways, added to
    // the screen.
    static TextBox* addTitle(Context* screen, TextId title);
    // A back (or cancel) button of the bottom row, at its left end or at x,
    // added to the screen.
    static MenuButtonBack* addBackButton(Context* screen, TextId caption);
    static MenuButtonBack* addBackButton(Context* screen, float x, TextId caption);
    // A button of the bottom row at x, 160 wide, with no hint, added to the
    // screen.
    static MenuButton* addBottomButton(Context* screen, float x, TextId caption);
};
