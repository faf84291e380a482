#pragma once

class ResourceSet;

// The skies behind the menus, the game and the cut-scenes: the star tile and
// the hyperspace tile (laid edge to edge over the view, so they tile without
// seams) and the picture of the galaxy that the star-map scenes fill the
// screen with, all three JPEG pictures; and the snowflake that falls over the
// main menu, drawn at a third of its size.
class BackdropImages {
public:
    static constexpr const char* kStarfieldPath = "gfx/starfield.jpg";
    static constexpr const char* kHyperspacePath = "gfx/starfield-hyperspace.jpg";
    static constexpr const char* kGalaxyPath = "gfx/galaxy.jpg";
    static constexpr const char* kSnowflakePath = "xmas-edition/gfx/snowflake.tga";

    static void add(ResourceSet& set);
};
