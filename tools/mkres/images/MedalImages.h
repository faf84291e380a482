#pragma once

class ResourceSet;

// The thirteen career medals, skin m for medal m: ten medals on ribbons, each
// with its own emblem (0 multi-kill burst, 1 coin, 2 target, 3 drumstick,
// 4 feather, 5 heart, 6 no missile, 7 no power-up, 8 thrift star, 9 laurel)
// and the three campaign trophies, bronze, silver and gold (10 to 12).
class MedalImages {
public:
    static constexpr const char* kMedalsPath = "gfx/medals.tga";
    static constexpr int kMedalCount = 13;

    static void add(ResourceSet& set);
};
