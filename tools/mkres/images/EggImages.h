#pragma once

class ResourceSet;

// Eggs and fried eggs:
// - egg: the enemies' eggs lying along x, as their flight turns them; skin 0
//   small with its broad end ahead (to the right), 1 small pointed end
//   ahead, 2 and 3 the big egg likewise;
// - eggBreak: an egg cracking and bursting, frame by frame; the last frame,
//   which the effect never shows, is the empty splash fading out;
// - yolkWhite: the white of the huge fried egg, glassy over its middle so
//   that the yolk drawn under it shows through;
// - yolkYolk: the yolk, yellow, so that a tint taking away green turns it red.
class EggImages {
public:
    static constexpr const char* kEggPath = "gfx/egg.tga";
    static constexpr const char* kEggBreakPath = "gfx/eggbreak.tga";
    static constexpr const char* kYolkWhitePath = "gfx/yolkWhite.tga";
    static constexpr const char* kYolkYolkPath = "gfx/yolkYolk.tga";
    static constexpr int kEggSkins = 4;
    static constexpr int kBreakFrames = 8;

    static void add(ResourceSet& set);
};
