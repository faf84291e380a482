#pragma once

class ResourceSet;

// Streaks and arcs of light that the game stretches to a length.
// - energyPull: a streak falling into a mine's flare, its bright head at the
//   skin's right edge (the game anchors the skin there).
// - energyPull2: the energy orbiter's arc, a band that fades at both ends;
//   the game bends it along the orbit circle.
// - spark: skin 0 a white spark that its colour tints, skin 1 the default
//   hot yellow spark, each with its head at the right edge.
class EnergyImages {
public:
    static constexpr const char* kEnergyPullPath = "gfx/energypull.tga";
    static constexpr const char* kEnergyArcPath = "gfx/energyPull2.tga";
    static constexpr const char* kSparkPath = "gfx/spark.tga";

    static void add(ResourceSet& set);
};
