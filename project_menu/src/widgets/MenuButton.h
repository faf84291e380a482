#pragma once

#include "widgets/MenuItem.h"

// A push button: the "gui-game-button" frame, 256 units wide, the caption
// centred on it. A click while the pointer is over it, or its hot key,
// activates it unless it is disabled. With a confirmation title or text set,
// that first opens a message box with Yes and No; Yes activates the button
// at its screen's first tick after the box has closed.
class MenuButton : public MenuItem {
public:
    MenuButton(float x, float y, float z, const UString& caption, const UString& hint);
    ~MenuButton() override;

    // Hover and highlight, then the trigger, then a pending Yes.
    void tick(double t, double dt) override;

    UString _confirmTitle;
    UString _confirmText;
    // The box's answer: -1 none (or still open), 0 Yes, 1 No.
    int32_t _confirmResult = -1;

private:
    void askForConfirmation();
};
