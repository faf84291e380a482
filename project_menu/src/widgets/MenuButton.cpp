/*
 * Runs a push button whose activation may first have to pass a Yes/No box. tick either activates
 * at once or opens the box, which gets a pointer to _confirmResult; a later tick finds the answer
 * there and activates.
 */
#include "widgets/MenuButton.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextMessageBox.h"

namespace {

constexpr int32_t kYes = 0;
constexpr int32_t kNoAnswer = -1;

}  // namespace

MenuButton::MenuButton(float x, float y, float z, const UString& caption, const UString& hint)
    : MenuItem(x, y, z, caption, hint) {
    setFrameSkin(findResource<Texture>("gui-game-button"), FRAME_CAP_WIDTH, 0, 0, FRAME_CAP_WIDTH);
    setWidth(DEFAULT_WIDTH);
    _captionLocation = CAPTION_CENTRE;
}

MenuButton::~MenuButton() = default;

void MenuButton::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    if (isTriggered()) {
        if (_confirmTitle.isEmpty() && _confirmText.isEmpty())
            activate();
        else
            askForConfirmation();
    }
    // An answer given before the button was disabled still counts.
    if (_confirmResult == kYes) {
        activate();
        // Clearing the answer makes one Yes activate once; a No stays stored but matches nothing
        // here.
        _confirmResult = kNoAnswer;
    }
}

void MenuButton::askForConfirmation() {
    auto* box = new ContextMessageBox();
    box->_title = _confirmTitle;
    box->_text = _confirmText;
    box->_caption1 = ContextMessageBox::text(TEXT_YES);
    box->_caption2 = ContextMessageBox::text(TEXT_NO);
    // The box answers through this pointer, so the button must outlive it.
    box->_result = &_confirmResult;
    box->layout();
    GLOBAL->_contextManager->pushContext(box);
}
