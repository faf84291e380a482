#pragma once

class ResourceSet;

// Beams that the game stretches along their length. Every beam texture is
// one band across the whole image width that repeats seamlessly along x,
// since the game repeats (and scrolls) the texture along the beam; the
// repeating ones are kRepeatWidth wide, the width a texture is stored at on
// the (default) simulated 256 x 256 hardware, since wrapping repeats the
// whole storage and a narrower image would leave clear gaps. Their
// rows fade to nothing at the band's top and bottom, which the game spreads
// across the beam's width.
// - laser: the Laser Cannon's ray, four bands stacked, skin k for ray level
//   k (thicker and brighter as k grows), drawn one texture pixel per unit;
// - laserGreen: the bugle's green zap, one band;
// - thickLaser: the turret's thick green laser, a segment with rounded ends
//   whose length is the skin's width (the game trims it, it does not repeat);
// - taperBeamRed, taperBeamGreen, taperBeamYolk: the enemies' fans of light,
//   256 pixels wide because the game scrolls them in steps of 256 units;
// - lightning: the Lightning Frier's jagged bolt;
// - plasmaSmooth and plasmaNoise: the Plasma Rifle's free beam and its beam
//   locked on a target, with the same size and skin.
class BeamImages {
public:
    static constexpr const char* kLaserPath = "gfx/laser.tga";
    static constexpr const char* kLaserGreenPath = "gfx/laserGreen.tga";
    static constexpr const char* kThickLaserPath = "gfx/thicklaser.tga";
    static constexpr const char* kTaperRedPath = "gfx/taperBeamRed.tga";
    static constexpr const char* kTaperGreenPath = "gfx/taperBeamGreen.tga";
    static constexpr const char* kTaperYolkPath = "gfx/taperBeamYolk.tga";
    static constexpr const char* kLightningPath = "gfx/lightning-redone.tga";
    static constexpr const char* kPlasmaSmoothPath = "gfx/plasmaSmooth.tga";
    static constexpr const char* kPlasmaNoisePath = "gfx/plasmaNoise.tga";
    static constexpr int kLaserLevels = 4;
    static constexpr int kTaperScrollPeriod = 256;
    static constexpr int kRepeatWidth = 256;

    static void add(ResourceSet& set);
};
