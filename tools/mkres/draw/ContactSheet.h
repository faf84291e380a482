#pragma once

#include <string>

class ResourceSet;

// A PNG picture of every texture of a set for a person to look over: each
// image on a checkerboard (so transparency shows), its skins outlined and
// numbered, its path beneath.
class ContactSheet {
public:
    // Each image pixel becomes zoom x zoom pixels of the sheet; only the
    // textures whose path contains filter are shown. False when the file
    // could not be written.
    static bool write(const ResourceSet& set, const std::string& pngPath, int zoom = 1,
                      const std::string& filter = "");
};
