#pragma once

#include "widgets/GUItheme.h"

// The plain look: thin borders, no frame margin, the tiny font, and one
// generic frame texture for every framed style.
class GUIthemeMinimal : public GUItheme {
public:
    GUIthemeMinimal();
    ~GUIthemeMinimal() override;

    // 0 keeps the item's frames, 1 makes them invisible, 2 to 11 give the
    // generic frame; any other style is fatal.
    void setStyle(GUIitem* item, int style) override;
};
