#include "session/MenuScreenParts.h"

#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/LabelPlate.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"

namespace {

constexpr float kTitleDrop = 50.0f;
constexpr float kButtonInset = 100.0f;
constexpr float kMenuScreenPartsButtonLift = 50.0f;
const UColor kTitleColour(255, 255, 255, 255);
const UColor kLineColour(128, 0, 0, 255);

}  // namespace

int MenuScreenParts::halfWidth() {
    return JEX->_graphics ? JEX->_graphics->fovWidth / 2 : 400;
}

int MenuScreenParts::halfHeight() {
    return JEX->_graphics ? JEX->_graphics->fovHeight / 2 : 300;
}

UString MenuScreenParts::text(TextId id) {
    return UString(JEX->_language->getText(id));
}

TextBox* MenuScreenParts::title(TextId id) {
    auto* box = new TextBox(0.0f, float(halfHeight()) - kTitleDrop, 0.0f, text(id),
                            GLOBAL->_fontLarge, kTitleColour);
    box->fontFlags |= FontQuad::ALIGN_HALF_LINE_DOWN;
    return box;
}

void MenuScreenParts::addLine(JexBase& screen, float x, float y, TextId id) {
    auto* box = new TextBox(x, y, 0.0f, text(id), GLOBAL->_fontSmall, kLineColour);
    box->fontFlags = 0;
    box->bShadow = false;
    auto* plate = new LabelPlate();
    plate->fit(box->font, box->text, x, y, 0.0f, box->fontFlags);
    screen.addChild(plate);
    screen.addChild(box);
}

MenuButtonBack* MenuScreenParts::backButton(TextId caption) {
    auto* button = new MenuButtonBack(kButtonInset - float(halfWidth()),
                                      kMenuScreenPartsButtonLift - float(halfHeight()), 0.0f,
                                      text(caption), UString());
    button->setWidth(BOTTOM_BUTTON_WIDTH);
    return button;
}

MenuButton* MenuScreenParts::bottomButton(float x, TextId caption) {
    auto* button = new MenuButton(x, kMenuScreenPartsButtonLift - float(halfHeight()), 0.0f,
                                  text(caption), UString());
    button->setWidth(BOTTOM_BUTTON_WIDTH);
    return button;
}

MenuButton* MenuScreenParts::nextButton() {
    return bottomButton(float(halfWidth()) - kButtonInset, TEXT_NEXT);
}
