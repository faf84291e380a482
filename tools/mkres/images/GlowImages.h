#pragma once

class ResourceSet;

// The light effects, white or grey so that the colour their users give tints
// them (the game blends with plain alpha, so light is drawn as white fading
// to transparent):
// - circleBlur: soft discs, skin 0 128 px, 1 64 px (the reserved atom's
//   halo), 2 and 3 32 px, 4 16 px (a ship's exhaust stream, faintly warm);
// - particle1: a burst particle, a glowing dot;
// - glint: a four-pointed twinkle;
// - flareBig: a flash with rays; flareSmall: four 32 px flares, 0 a round
//   glow, 1 an electric crackle, 2 a cross-shaped lens star, 3 a six-rayed
//   glow;
// - ring: the invincibility ring, one band per player (skins 0 to 3, each
//   as wide as the image, since a ring wraps the whole width around itself);
// - ring2: the shock ring's band, as wide as the simulated 256 x 256
//   hardware stores it, since the ring wraps the whole storage around itself
//   six times;
// - warningStrip: a hazard tape that tiles along its length.
// The bands are the same at their top and bottom rows, so a ring looks right
// whichever edge it puts outside.
class GlowImages {
public:
    static constexpr const char* kCircleBlurPath = "gfx/circleblur.tga";
    static constexpr const char* kParticlePath = "gfx/particle-1.tga";
    static constexpr const char* kGlintPath = "gfx/glint.tga";
    static constexpr const char* kFlareBigPath = "gfx/flarebig.tga";
    static constexpr const char* kFlareSmallPath = "gfx/flareSmall.tga";
    static constexpr const char* kRingPath = "gfx/ring.tga";
    static constexpr const char* kRing2Path = "gfx/ring2.tga";
    static constexpr const char* kWarningStripPath = "gfx/warningstrip.tga";
    static constexpr int kCircleBlurCount = 5;
    static constexpr int kFlareSmallCount = 4;
    static constexpr int kRingCount = 4;
    static constexpr int kRing2Width = 256;

    static void add(ResourceSet& set);
};
