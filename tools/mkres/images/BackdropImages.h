#pragma once

class ResourceSet;

// The skies behind the menus, the game and the cut-scenes: the star tile and
// the hyperspace tile (laid edge to edge over the view, so they tile without
// seams) and the picture of the galaxy that the star-map scenes fill the
// screen with. All three are JPEG pictures.
class BackdropImages {
public:
    static constexpr const char* kStarfieldPath = "gfx/starfield.jpg";
    static constexpr const char* kHyperspacePath = "gfx/starfield-hyperspace.jpg";
    static constexpr const char* kGalaxyPath = "gfx/galaxy.jpg";

    static void add(ResourceSet& set);
};
