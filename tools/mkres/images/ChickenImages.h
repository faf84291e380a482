#pragma once

class ResourceSet;

// The ordinary chickens and what they shed. Body, wings and closed eyes share
// one 64 x 64 frame (the wings' frames are wider but centred alike), so the
// three sprites drawn with one transform line up:
// - chickenBody: 25 bodies, three per planet colour (plain, holiday hat, knit
//   cap and scarf) in the order the planets use them (0, 3, ..., 21 plain),
//   and skin 24 the rare golden chicken with a crown;
// - chickenWings: the wing beat from wings down (frame 0) to wings up;
// - chickenBlink: the shut eyes drawn over any body;
// - chickenBalloon: skin s the balloon chicken at stage s, with 5 - s
//   balloons; the chicken hangs 30 pixels below the skin's centre;
// - introBoss: the chickens' leader of the story scenes, on the same frame as
//   the bodies so that the wings fit it;
// - feather: a turning feather, one frame per eighth of a turn and a last
//   frame equal to the first.
class ChickenImages {
public:
    static constexpr const char* kBodyPath = "xmas-edition/gfx/chickenBody.tga";
    static constexpr const char* kWingsPath = "gfx/chickenWings.tga";
    static constexpr const char* kBlinkPath = "xmas-edition/gfx/chickenBlink.tga";
    static constexpr const char* kBalloonPath = "gfx/chickenBalloon.tga";
    static constexpr const char* kIntroBossPath = "xmas-edition/gfx/introBoss.tga";
    static constexpr const char* kFeatherPath = "gfx/feather_anim.tga";
    static constexpr int kBodySkins = 25;
    static constexpr int kWingFrames = 8;
    static constexpr int kBalloonStages = 6;
    static constexpr int kFeatherFrames = 9;

    static void add(ResourceSet& set);
};
