#pragma once

class ResourceSet;

// Engine exhausts.
// - exhaustSpaceship: the ship's flame, skin p in the colour of player p (0
//   to 3). The flame's root is at the skin's centre and it streams out
//   towards the skin's left edge, the skin's right half stays empty: the game
//   points the skin's +x axis at the ship and stretches it with the thrust
//   about the centre, so that only the flame behind the nozzle shows.
// - exhaust: one soft puff of a missile's smoke trail.
class ExhaustImages {
public:
    static constexpr const char* kFlamePath = "gfx/exhaust2.tga";
    static constexpr const char* kSmokePath = "gfx/exhaust.tga";
    static constexpr int kPlayerColours = 4;

    static void add(ResourceSet& set);
};
