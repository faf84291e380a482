#pragma once

#include <cstdint>

#include "widgets/MenuItem.h"

// A box 50 units wide with the caption left of it that flips a flag at every
// click (or hot key) while enabled, reports an activation each time, and
// shows the mark (font symbol 1) while the flag is set. The flag is a byte,
// as the settings record keeps its flags: any value but 0 counts as set, and
// a flip writes 0 or 1.
class MenuCheckBox : public MenuItem {
public:
    // The target is borrowed and must outlive the box.
    MenuCheckBox(float x, float y, float z, const UString& caption, const UString& hint,
                 uint8_t* target);
    ~MenuCheckBox() override;

    void tick(double t, double dt) override;
    void render() override;

    uint8_t* _target;
};
