#pragma once

class ResourceSet;

// The world map on which players mark where they are: the whole globe in
// the plain longitude-latitude projection the map's users assume (longitude
// -180 to 180 left to right, latitude 90 to -90 top to bottom), with rough
// continents, a grid and snowy poles. A JPEG picture.
class WorldMapImage {
public:
    static constexpr const char* kWorldMapPath = "xmas-edition/gfx/system/worldmap_ZRK.jpg";
    static constexpr int kWidth = 512;
    static constexpr int kHeight = 256;

    static void add(ResourceSet& set);
};
