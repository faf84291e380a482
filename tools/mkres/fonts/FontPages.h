#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fonts/FontImage.h"

namespace mkfonts {

// The font pages of the resource set, rendered from free fonts. Every call
// renders afresh and the same build always gives the same pages.
//
// Western pages: "gfx/font/font-tiny.tga", font-small, font-small-outline,
// font-medium and font-large-1 to -3, in that order (the order of the
// program's loading steps). They belong in the main archive.
//
// Code-page pages: for each of the small, small-outline, medium and large
// families, "gfx/font/CODEPAGE/font-FAMILY-N.tga" numbered from 1, family
// after family. They belong in the code page's own archive, the main
// archive's path followed by "." and the code page.
class FontPages {
public:
    static std::vector<FontImage> western();
    static std::vector<FontImage> codePage(const std::string& codePage,
                                           const std::vector<uint32_t>& characters);
    // The code-page pages of a language from the characters its texts name
    // (as the language build lists them); none for a language without a code
    // page.
    static std::vector<FontImage> ofLanguage(int language);
};

}  // namespace mkfonts
