#pragma once

#include <string>

namespace mkfonts {

// Where the build found the font files that the pages are rendered from
// (Debian's fonts-dejavu-core, fonts-ipafont-gothic and fonts-nanum), and
// where the language build writes the characters of the code pages.
class FontFiles {
public:
    static std::string sans();
    static std::string sansBold();
    static std::string japanese();
    static std::string korean();
    static std::string koreanBold();
    static std::string glyphListFolder();
};

}  // namespace mkfonts
