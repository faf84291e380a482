#pragma once

class ResourceSet;

// The yolk star boss:
// - yolkSurface: the underside of the huge star, a sphere of radius 750
//   wider than the view whose lowest point is the picture's centre, where
//   the star's hit circle ends; the skin's origin lies 160 pixels above it,
//   so that a star resting at the top edge bulges 160 units into the view
//   and its ray guns hang below its surface;
// - yolkRaygun: a ray gun pointing along +x from its mount, which is the
//   skin's origin; its muzzle is 120 pixels ahead, where the beam starts.
class YolkStarImages {
public:
    static constexpr const char* kSurfacePath = "gfx/yolkSurface.tga";
    static constexpr const char* kRaygunPath = "gfx/yolkRaygun.tga";

    static void add(ResourceSet& set);
};
