#pragma once

class ResourceSet;

// The yolk star boss:
// - yolkSurface: the underside of the huge star, a sphere of radius 750 as
//   wide as the view; the skin's origin is 48 pixels below its centre, where
//   the star's hit circle ends, and the surface bulges 56 pixels below it,
//   into the top of the view where the star stops;
// - yolkRaygun: a ray gun pointing along +x from its mount, which is the
//   skin's origin; its muzzle is 120 pixels ahead, where the beam starts.
class YolkStarImages {
public:
    static constexpr const char* kSurfacePath = "gfx/yolkSurface.tga";
    static constexpr const char* kRaygunPath = "gfx/yolkRaygun.tga";

    static void add(ResourceSet& set);
};
