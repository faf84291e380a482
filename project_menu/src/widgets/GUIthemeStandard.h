#pragma once

#include "widgets/GUItheme.h"

// The full look: a frame texture of its own for each style (frames, groove,
// bevelled panel, edit box, buttons, tabs), wider borders and the small font.
class GUIthemeStandard : public GUItheme {
public:
    GUIthemeStandard();
    ~GUIthemeStandard() override;

    // 0 keeps the item's frames, 1 makes them invisible, 2 to 11 give the
    // style's own texture; any other style is fatal. The thick frame (3)
    // widens the frame margin of every item styled afterwards to 2; the tabs
    // (10, 11) give the item wider side borders.
    void setStyle(GUIitem* item, int style) override;
};
