/*
 * Places the titles and bottom-row buttons that menu screens share. Coordinates start at the
 * screen's centre with y upwards, so edges are half the view size away, and each widget is added
 * to the screen passed in.
 */
#include "menu/MenuLayout.h"

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "language/Language.h"
#include "menu/MenuButton.h"
#include "menu/MenuButtonBack.h"
#include "shell/Global.h"
#include "text/TextBox.h"

namespace {

constexpr int kDefaultHalfWidth = 400;
constexpr int kDefaultHalfHeight = 300;
const UColor kTitleColour(255, 255, 255, 255);

}  // namespace

UString MenuLayout::text(TextId id) {
    // Needs a loaded language, whereas the size functions below manage without graphics.
    return UString(JEX->_language->getText(id));
}

int MenuLayout::halfWidth() {
    // Falls back to half of an 800 by 600 view while there is no graphics object.
    return JEX->_graphics ? JEX->_graphics->fovWidth / 2 : kDefaultHalfWidth;
}

int MenuLayout::halfHeight() {
    return JEX->_graphics ? JEX->_graphics->fovHeight / 2 : kDefaultHalfHeight;
}

float MenuLayout::bottomRowY() {
    return BOTTOM_BUTTON_LIFT - float(halfHeight());
}

float MenuLayout::leftButtonX() {
    return BOTTOM_BUTTON_INSET - float(halfWidth());
}

float MenuLayout::rightButtonX() {
    return float(halfWidth()) - BOTTOM_BUTTON_INSET;
}

TextBox* MenuLayout::addTitle(Context* screen, TextId id) {
    auto* title = new TextBox(0.0f, float(halfHeight()) - TITLE_DROP, 0.0f, text(id),
                              GLOBAL->_fontLarge, kTitleColour);
    // Adding works like setting a bit only because the new box does not have this flag yet; a
    // second addition would corrupt the flags.
    title->fontFlags += FontQuad::ALIGN_HALF_LINE_DOWN;
    screen->addChild(title);
    return title;
}

MenuButtonBack* MenuLayout::addBackButton(Context* screen, float x, TextId caption) {
    auto* back = new MenuButtonBack(x, bottomRowY(), 0.0f, text(caption), UString());
    back->setWidth(BOTTOM_BUTTON_WIDTH);
    screen->addChild(back);
    return back;
}

MenuButton* MenuLayout::addNextButton(Context* screen, TextId caption) {
    auto* next = new MenuButton(rightButtonX(), bottomRowY(), 0.0f, text(caption), UString());
    next->setWidth(BOTTOM_BUTTON_WIDTH);
    screen->addChild(next);
    return next;
}
