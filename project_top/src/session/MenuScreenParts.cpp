/*
 * Creates the shared text boxes and buttons at positions taken from MenuScreenLayout. The builders
 * that return an object leave it outside any screen, so the caller must add it; addLine adds its
 * own two objects. Every button gets the same width, and Next is simply a bottom button with a
 * fixed place and caption.
 */
#include "session/MenuScreenParts.h"

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/LabelPlate.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuScreenLayout.h"

namespace {

const UColor kLineColour(128, 0, 0, 255);

}  // namespace

TextBox* MenuScreenParts::title(TextId id) {
    auto* box = new TextBox(0.0f, Camera::halfHeight() - MenuScreenLayout::TITLE_DROP, 0.0f,
                            MenuScreenLayout::text(id), GLOBAL->_fontLarge, kWhite);
    // This flag joins those the box already has, whereas addLine clears them all.
    box->fontFlags |= FontQuad::ALIGN_HALF_LINE_DOWN;
    return box;
}

void MenuScreenParts::addLine(JexBase& screen, float x, float y, TextId id) {
    auto* box =
        new TextBox(x, y, 0.0f, MenuScreenLayout::text(id), GLOBAL->_fontSmall, kLineColour);
    box->fontFlags = 0;
    box->bShadow = false;
    auto* plate = new LabelPlate();
    // The plate is fitted from the box's font, text and flags, so the flags must be final by now
    // or the plate would be measured for a different alignment.
    plate->fit(box->font, box->text, x, y, 0.0f, box->fontFlags);
    // The plate is added ahead of the text that has to show on top of it.
    screen.addChild(plate);
    screen.addChild(box);
}

MenuButtonBack* MenuScreenParts::backButton(TextId caption) {
    auto* button =
        new MenuButtonBack(MenuScreenLayout::leftButtonX(), MenuScreenLayout::bottomRowY(), 0.0f,
                           MenuScreenLayout::text(caption), UString());
    button->setWidth(MenuScreenLayout::BOTTOM_BUTTON_WIDTH);
    return button;
}

MenuButton* MenuScreenParts::bottomButton(float x, TextId caption) {
    auto* button = new MenuButton(x, MenuScreenLayout::bottomRowY(), 0.0f,
                                  MenuScreenLayout::text(caption), UString());
    button->setWidth(MenuScreenLayout::BOTTOM_BUTTON_WIDTH);
    return button;
}

MenuButton* MenuScreenParts::nextButton() {
    return bottomButton(MenuScreenLayout::rightButtonX(), TEXT_NEXT);
}
