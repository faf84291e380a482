#pragma once

class ResourceSet;

// The heavenly bodies of the story scenes: the sun (256 px) and its corona
// of flames, drawn behind the sun at one and a half times its size; the
// earth, whose skin is the upper half of the globe, its bottom edge through the centre
// (the loader anchors it at its bottom middle, so the globe rises from the
// bottom of the view); ringed saturn; and the black hole, a dark swirl that
// its effect spins.
class SpaceImages {
public:
    static constexpr const char* kSunPath = "gfx/sun.tga";
    static constexpr const char* kSunCoronaPath = "gfx/sun-corona.tga";
    static constexpr const char* kEarthPath = "gfx/earth.tga";
    static constexpr const char* kSaturnPath = "gfx/saturn.tga";
    static constexpr const char* kBlackHolePath = "gfx/blackhole.tga";

    static void add(ResourceSet& set);
};
