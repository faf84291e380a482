/*
 * Toggles a borrowed byte on each trigger and draws a mark while it is set.
 */
#include "widgets/MenuCheckBox.h"

MenuCheckBox::MenuCheckBox(float x, float y, float z, const UString& caption, const UString& hint,
                           uint8_t* target)
    : MenuItem(x, y, z, caption, hint), _target(target) {
    setWidth(MARK_BOX_WIDTH);
}

MenuCheckBox::~MenuCheckBox() = default;

void MenuCheckBox::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    if (!isTriggered()) return;
    *_target = *_target ? 0 : 1;
    // Called after the flip, so whatever reacts to the activation sees the new value.
    activate();
}

void MenuCheckBox::render() {
    MenuItem::render();
    if (!bHidden && *_target) drawMark(mediumFont());
}
