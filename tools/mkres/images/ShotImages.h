#pragma once

class ResourceSet;

// The shots that fly: every one points along its skin's +x axis, the way the
// game turns it to its heading.
// - bulletDefault: the Ion Blaster's red bolt, skin 0 ordinary, skin 1 strong.
// - bulletNeutron: the Neutron Gun's green orbs, skins 0 to 2 growing.
// - bulletGatling: the Vulcan Chaingun's blue tracer; skin 1 is the tracer
//   the game trims (its length is the skin's width, its head at the right
//   edge), skin 0 a short one.
// - bulletFork: the Utensil Poker's forks, skin 0 steel, skin 1 gold.
// - bulletPurpleBolt, bulletZigZag: the enemies' energy bolts.
// - superMissile: the player's missile, candy-striped, its tail 13 units
//   behind its centre; its skins turn the stripes and blink the nose light,
//   the last skin repeating the first so that the cycle the game runs
//   through (all skins but the last) closes.
class ShotImages {
public:
    static constexpr const char* kIonPath = "gfx/bulletDefault.tga";
    static constexpr const char* kNeutronPath = "gfx/bulletNeutron.tga";
    static constexpr const char* kGatlingPath = "gfx/bulletGatling.tga";
    static constexpr const char* kForkPath = "gfx/bulletFork.tga";
    static constexpr const char* kPurpleBoltPath = "gfx/bulletPurpleBolt.tga";
    static constexpr const char* kZigZagPath = "gfx/bulletZigZag.tga";
    static constexpr const char* kMissilePath = "gfx/supermissile.tga";
    static constexpr int kNeutronSizes = 3;
    static constexpr int kMissileFrames = 5;

    static void add(ResourceSet& set);
};
