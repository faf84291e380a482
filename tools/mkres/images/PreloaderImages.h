#pragma once

class ResourceSet;

// The two images the pre-loader registers before the loading screen starts:
// the loading bar (skin 0 the empty frame, skin 1 the fill, both as wide as
// the image) and the mouse pointer (skins 0 to 3, released to pressed, the
// arrow's tip at the pointer position).
class PreloaderImages {
public:
    static constexpr const char* kProgressBarPath = "xmas-edition/gfx/gui/game/progressbar.tga";
    static constexpr const char* kMousePointerPath = "gfx/gui/game/mousepointer.tga";
    static constexpr int kPointerFrames = 4;

    static void add(ResourceSet& set);
};
