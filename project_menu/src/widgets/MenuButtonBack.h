#pragma once

#include "widgets/MenuButton.h"

// A button that also finishes the screen on top of the screen stack when it
// is activated: its own screen while that is on top. The stack removes the
// screen at its next update.
class MenuButtonBack : public MenuButton {
public:
    MenuButtonBack(float x, float y, float z, const UString& caption, const UString& hint);
    ~MenuButtonBack() override;

    void activate() override;
};
