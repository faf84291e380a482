#include "widgets/MenuRadioButton.h"

#include "gfx/FontQuad.h"

namespace {

constexpr int kMenuRadioButtonWidth = 50;
// The one-byte text of the mark symbol.
const char kMenuRadioButtonMark[] = "\x01";
constexpr int kMenuRadioButtonMarkFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;

}  // namespace

MenuRadioButton::MenuRadioButton(float x, float y, float z, const UString& caption,
                                 const UString& hint, int32_t* target, int32_t value)
    : MenuButton(x, y, z, caption, hint), _target(target), _value(value) {
    setWidth(kMenuRadioButtonWidth);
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
    if (!bHidden && *_target == _value)
        drawText(_font, local2world(Vec3()), kMenuRadioButtonMarkFlags, kMenuRadioButtonMark,
                 false);
}
