#pragma once

#include <cstdint>

#include "widgets/MenuButton.h"

// One choice of a group: radio buttons with the same target and different
// values. Activated, it writes its value into the target; it shows the mark
// (font symbol 1) while the target holds its value, whoever wrote it. A
// button 50 units wide with the caption right of the frame.
class MenuRadioButton : public MenuButton {
public:
    // The target is borrowed and must outlive the button.
    MenuRadioButton(float x, float y, float z, const UString& caption, const UString& hint,
                    int32_t* target, int32_t value);
    ~MenuRadioButton() override;

    void render() override;
    void activate() override;

    int32_t* _target;
    int32_t _value;
};
