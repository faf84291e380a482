#pragma once

class ResourceSet;

// The title logo and the maker's splash. The logo's skins come in pairs of a
// glowing back layer, whose alpha pulses, and a front layer drawn over it:
// skins 0 and 1 the title, 2 and 3 the first line under it, 4 and 5 the line
// that replaces it; the holiday logo's skins 0 and 1 are the holiday line.
class TitleImages {
public:
    static constexpr const char* kLogoPath = "xmas-edition/gfx/logo.tga";
    static constexpr const char* kLogoHolidayPath = "xmas-edition/gfx/logo-holiday.tga";
    static constexpr const char* kVantorelPath = "gfx/system/vantorel.tga";

    static void add(ResourceSet& set);
};
