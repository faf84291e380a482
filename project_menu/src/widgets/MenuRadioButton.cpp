#include "widgets/MenuRadioButton.h"

MenuRadioButton::MenuRadioButton(float x, float y, float z, const UString& caption,
                                 const UString& hint, int32_t* target, int32_t value)
    : MenuButton(x, y, z, caption, hint), _target(target), _value(value) {
    setWidth(MARK_BOX_WIDTH);
    _captionLocation = CAPTION_RIGHT;
}

MenuRadioButton::~MenuRadioButton() = default;

void MenuRadioButton::activate() {
    MenuButton::activate();
    *_target = _value;
}

// A hidden button shows no mark either.
void MenuRadioButton::render() {
    MenuButton::render();
    if (!bHidden && *_target == _value) drawMark(_font);
}
