#pragma once

class ResourceSet;

// The giant chicken boss in its holiday dress (see BossChickenShapes for the
// frame its sprites share):
// - chickenBoss: skin 0 the body, skin 1 the right foot (mirrored for the
//   left one);
// - chickenBossHeadXmas and chickenBossHead: the head frames in order of
//   rising reaction to a hit, from resting to squawking; the first in a
//   holiday hat, the second bare-combed for the clothed boss, whose cap is a
//   piece of clothing;
// - chickenBossWing: the wing laid along a bending strip from its hinge.
class BossChickenImages {
public:
    static constexpr const char* kBodyPath = "xmas-edition/gfx/chickenboss.tga";
    static constexpr const char* kHeadPath = "gfx/chickenbosshead.tga";
    static constexpr const char* kHeadXmasPath = "xmas-edition/gfx/chickenbosshead.tga";
    static constexpr const char* kWingPath = "gfx/chickenbosswing.tga";
    static constexpr int kHeadFrames = 4;

    static void add(ResourceSet& set);
};
