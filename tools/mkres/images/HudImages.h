#pragma once

class ResourceSet;

// The in-game head-up display's panels, placed by their corners at the
// screen's edges (the first player's on the left, the second's mirrored or
// on the right): skin 0 the score panel with the heat bar's slot, hanging
// from the top-left corner; skins 1 and 2 the counter panels of the first and
// second player with the icons of lives, missiles, power and food, standing
// on the bottom edge 66 pixels beyond the screen's side; skin 3 the heat
// bar's fill; skin 4 the bonus tag, white so that its colour tints it.
class HudImages {
public:
    static constexpr const char* kHudPath = "xmas-edition/gfx/gui/game/hud.tga";
    static constexpr int kSkinCount = 5;

    static void add(ResourceSet& set);
};
