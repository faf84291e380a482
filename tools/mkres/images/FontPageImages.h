#pragma once

#include <string>
#include <vector>

#include "fonts/FontImage.h"

class ResourceSet;

// The font pages: the Western pages into the main archive, and each code
// page's families into a set of its own, which becomes the code page's
// archive.
class FontPageImages {
public:
    static void add(ResourceSet& set);
    // Adds rendered pages with their skins to a set.
    static void addPages(ResourceSet& set, const std::vector<mkfonts::FontImage>& pages);
};
