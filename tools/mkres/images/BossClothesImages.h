#pragma once

class ResourceSet;

// The clothed chicken boss's wardrobe. Every piece's skin 0 carries the
// offset that puts it on the boss when drawn at the boss's origin (see
// BossChickenShapes); the copies the loader registers with their origins
// reset spin the same pictures about their own centres as flying debris.
// - gloves: skin 0 a wing in a mitten, laid along the wing's bending strip
//   like chickenBossWing:0; skin 1 the mitten alone, at the wing's tip;
// - boots: a boot on the foot, in place of chickenBoss:1;
// - naked: the plucked body, in place of chickenBoss:0;
// - scarf, cap, coat, shirt, pants, underwear and undershirt: worn over the
//   body and the head.
class BossClothesImages {
public:
    static constexpr const char* kGlovesPath = "gfx/bossclothes_gloves.tga";
    static constexpr const char* kScarfPath = "gfx/bossclothes_scarf.tga";
    static constexpr const char* kBootsPath = "gfx/bossclothes_boots.tga";
    static constexpr const char* kCapPath = "gfx/bossclothes_cap.tga";
    static constexpr const char* kPantsPath = "gfx/bossclothes_pants.tga";
    static constexpr const char* kCoatPath = "gfx/bossclothes_coat.tga";
    static constexpr const char* kShirtPath = "gfx/bossclothes_shirt.tga";
    static constexpr const char* kUnderwearPath = "gfx/bossclothes_underwear.tga";
    static constexpr const char* kUndershirtPath = "gfx/bossclothes_undershirt.tga";
    static constexpr const char* kNakedPath = "gfx/bossclothes_naked.tga";

    static void add(ResourceSet& set);
};
