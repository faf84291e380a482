#include "widgets/MenuScreenLayout.h"

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"

namespace {

// The camera keeps the view's width as a float; it is a whole number of
// logical pixels.
int viewWidth() {
    return int(Camera::fovWidth());
}

}  // namespace

int MenuScreenLayout::halfWidth() {
    return viewWidth() / 2;
}

int MenuScreenLayout::halfHeight() {
    return Camera::fovHeight() / 2;
}

int MenuScreenLayout::quarterWidth() {
    return viewWidth() / 4;
}

int MenuScreenLayout::quarterHeight() {
    return Camera::fovHeight() / 4;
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
                            GLOBAL->_fontLarge, kWhite);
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
