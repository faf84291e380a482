#pragma once

class ResourceSet;

// The frames of the menus and the game's panels: the button and edit-box
// frames (skin 0 the frame, skin 1 its highlight, the button's skin 2 the
// second panel frame, skin 3 the pale label behind dark texts), the two
// speech bubbles, the small progress bars and the network scoreboard. The
// nine-slice users keep 25 pixels at the left and right ends (the label 12)
// and 20 (speech bubbles 15) at the top and bottom, so the middle of each
// frame is plain enough to stretch.
class MenuFrames {
public:
    static constexpr const char* kButtonPath = "xmas-edition/gfx/gui/game/button.tga";
    static constexpr const char* kEditBoxPath = "xmas-edition/gfx/gui/game/editbox.tga";
    static constexpr const char* kSpeechBubblePath = "xmas-edition/gfx/gui/game/speechbubble.tga";
    static constexpr const char* kScoreboardPath = "xmas-edition/gfx/gui/game/scoreboard.tga";
    static constexpr const char* kPercentageBarPath = "xmas-edition/gfx/gui/game/percentageBar.tga";
    static constexpr const char* kProgressBossPath = "xmas-edition/gfx/gui/game/progressBoss.tga";

    static void add(ResourceSet& set);
};
