#include "widgets/MenuCheckBox.h"

#include "gfx/FontQuad.h"

namespace {

constexpr int kMenuCheckBoxWidth = 50;
const char kMark[] = "\x01";
constexpr int kMarkFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;

}  // namespace

MenuCheckBox::MenuCheckBox(float x, float y, float z, const UString& caption, const UString& hint,
                           uint8_t* target)
    : MenuItem(x, y, z, caption, hint), _target(target) {
    setWidth(kMenuCheckBoxWidth);
}

MenuCheckBox::~MenuCheckBox() = default;

void MenuCheckBox::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    if (!isTriggered()) return;
    *_target = *_target ? 0 : 1;
    activate();
}

void MenuCheckBox::render() {
    MenuItem::render();
    if (!bHidden && *_target) drawText(mediumFont(), local2world(Vec3()), kMarkFlags, kMark, false);
}
