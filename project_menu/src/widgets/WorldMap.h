#pragma once

#include "core/Vec3.h"
#include "gfx/Renderable.h"

// The world map, an equirectangular picture centred on its position, with a
// pushpin that marks a location. The pushpin is the map's child but is not
// carried by the map's transform: its position is in the coordinates of the
// map's own position.
class WorldMap : public Renderable {
public:
    // The map at (x, y, z) scaled by `scale` in the plane, with the pushpin's
    // skin number `pushpinSkin` of "pushpin". A missing skin is fatal.
    WorldMap(float x, float y, float z, float scale, int pushpinSkin);
    ~WorldMap() override;

    // The map, then the pushpin.
    void draw() override;
    // Moves the pushpin to the place of a location vector: longitude -pi on
    // the left edge, +pi on the right, latitude -pi/2 at the bottom and +pi/2
    // at the top.
    void placePushpin(const Vec3& location);
    // The location vector of a point of the view on the map, the inverse of
    // placePushpin.
    Vec3 locationAt(const Vec3& world) const;

    float _scale;
    Renderable* _pushpin = nullptr;
};
