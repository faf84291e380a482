#pragma once

class ResourceSet;

// The players' ship and what flies with it.
// - spaceship: the ship seen from above, nose up, skin k banked k / (count -
//   1) of the way to its steepest roll towards +x (skin 0 flies level); the
//   game mirrors the skins for banking towards -x.
// - spaceship360: the ship of the story scenes, seen from above at a tilt
//   that flattens the ground to three quarters, skin k with its nose turned
//   to the direction 3 pi / 2 + pi k / (count - 1): from straight down
//   through the right to straight up (mirrored for the left half).
// - fryingPan: the frying-pan orbiter, its pan centred 14 units left of the
//   skin's centre (where its hit circle sits) and its handle to the right,
//   swinging from one side (skin 0) to the other (the last skin).
class ShipImages {
public:
    static constexpr const char* kSpaceshipPath = "gfx/spaceship.tga";
    static constexpr const char* kSpaceship360Path = "gfx/spaceship360.tga";
    static constexpr const char* kFryingPanPath = "gfx/fryingpan.tga";
    static constexpr int kBankFrames = 8;
    static constexpr int kHeadingFrames = 16;
    static constexpr int kPanFrames = 9;

    static void add(ResourceSet& set);
};
