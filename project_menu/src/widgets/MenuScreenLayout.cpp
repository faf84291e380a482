#include "widgets/MenuScreenLayout.h"

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"

namespace {

const UColor kTitleColour(255, 255, 255, 255);

int menuScreenLayoutViewWidth() {
    return JEX->_graphics ? JEX->_graphics->fovWidth : 800;
}

int menuScreenLayoutViewHeight() {
    return JEX->_graphics ? JEX->_graphics->fovHeight : 600;
}

}  // namespace

int MenuScreenLayout::halfWidth() {
    return menuScreenLayoutViewWidth() / 2;
}

int MenuScreenLayout::halfHeight() {
    return menuScreenLayoutViewHeight() / 2;
}

int MenuScreenLayout::quarterWidth() {
    return menuScreenLayoutViewWidth() / 4;
}

int MenuScreenLayout::quarterHeight() {
    return menuScreenLayoutViewHeight() / 4;
}

UString MenuScreenLayout::text(TextId id) {
    return UString(JEX->_language->getText(id));
}

float MenuScreenLayout::bottomRowY() {
    return BOTTOM_LIFT - float(halfHeight());
}

float MenuScreenLayout::leftButtonX() {
    return BOTTOM_INSET - float(halfWidth());
}

float MenuScreenLayout::rightButtonX() {
    return float(halfWidth()) - BOTTOM_INSET;
}

TextBox* MenuScreenLayout::addTitle(Context* screen, TextId title) {
    auto* box = new TextBox(0.0f, float(halfHeight()) - TITLE_DROP, 0.0f, text(title),
                            GLOBAL->_fontLarge, kTitleColour);
    box->fontFlags |= FontQuad::ALIGN_HALF_LINE_DOWN;
    screen->addChild(box);
    return box;
}

MenuButtonBack* MenuScreenLayout::addBackButton(Context* screen, TextId caption) {
    return addBackButton(screen, leftButtonX(), caption);
}

MenuButtonBack* MenuScreenLayout::addBackButton(Context* screen, float x, TextId caption) {
    auto* button = new MenuButtonBack(x, bottomRowY(), 0.0f, text(caption), UString());
    button->setWidth(BOTTOM_BUTTON_WIDTH);
    screen->addChild(button);
    return button;
}

MenuButton* MenuScreenLayout::addBottomButton(Context* screen, float x, TextId caption) {
    auto* button = new MenuButton(x, bottomRowY(), 0.0f, text(caption), UString());
    button->setWidth(BOTTOM_BUTTON_WIDTH);
    screen->addChild(button);
    return button;
}
