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

UString MenuScreenLayout::text(TextId id) {
    return UString(JEX->_language->getText(id));
}

float MenuScreenLayout::bottomRowY() {
    return BOTTOM_LIFT - Camera::halfHeight();
}

float MenuScreenLayout::leftButtonX() {
    return BOTTOM_INSET - Camera::halfWidth();
}

float MenuScreenLayout::rightButtonX() {
    return Camera::halfWidth() - BOTTOM_INSET;
}

TextBox* MenuScreenLayout::addTitle(Context* screen, TextId title) {
    auto* box = new TextBox(0.0f, Camera::halfHeight() - TITLE_DROP, 0.0f, text(title),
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
