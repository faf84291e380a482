#pragma once

class ResourceSet;

// Bursts whose particles play the skins as frames from birth to death, so
// the fade is drawn into the last frames: smoke (light grey puffs, tinted by
// their users) and explosion (a fireball that cools to smoke), each
// kBurstFrames frames of 32 px; and the egg splat, the white (splatWhite)
// and the yolk (splatYolk) drawn over it.
class BurstImages {
public:
    static constexpr const char* kSmokePath = "gfx/smoke.tga";
    static constexpr const char* kExplosionPath = "gfx/explosion.tga";
    static constexpr const char* kSplatWhitePath = "gfx/splat_white.tga";
    static constexpr const char* kSplatYolkPath = "gfx/splat_yolk.tga";
    static constexpr int kBurstFrames = 16;

    static void add(ResourceSet& set);
};
