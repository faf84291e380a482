#pragma once

class ResourceSet;

// The things a ship picks up, and the gift boxes of the bonus wave. Pictures
// that the game tints are drawn in white and greys so that the tint gives
// their colour. Animated textures end with a copy of their first frame: the
// game runs through all skins but the last, so the cycle closes.
// - coin: a coin spinning once round, tinted gold, silver or bronze.
// - giftbox and giftbow: a present turning a quarter round, skin for skin:
//   the box, then the ribbons and bow drawn over it, each tinted by weapon.
// - atom: electrons circling a nucleus once round.
// - present: the bonus wave's flying box, skin 0 the box and skin 1 its
//   ribbon and bow, each tinted at random.
class CollectibleImages {
public:
    static constexpr const char* kCoinPath = "gfx/coin.tga";
    static constexpr const char* kGiftBoxPath = "gfx/giftbox.tga";
    static constexpr const char* kGiftBowPath = "gfx/giftbow.tga";
    static constexpr const char* kAtomPath = "gfx/atom.tga";
    static constexpr const char* kPresentPath = "xmas-edition/gfx/present.tga";
    static constexpr int kCoinFrames = 17;
    static constexpr int kGiftFrames = 9;
    static constexpr int kAtomFrames = 17;

    static void add(ResourceSet& set);
};
