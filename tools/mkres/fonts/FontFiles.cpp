/*
 * Returns paths fixed when the program is compiled: each function gives the ZRK_ macro of one font
 * file or of the glyph list folder.
 */
#include "fonts/FontFiles.h"

namespace mkfonts {

std::string FontFiles::sans() {
    return ZRK_FONT_SANS;
}
std::string FontFiles::sansBold() {
    return ZRK_FONT_SANS_BOLD;
}
std::string FontFiles::japanese() {
    return ZRK_FONT_JAPANESE;
}
std::string FontFiles::korean() {
    return ZRK_FONT_KOREAN;
}
std::string FontFiles::koreanBold() {
    return ZRK_FONT_KOREAN_BOLD;
}
std::string FontFiles::glyphListFolder() {
    return ZRK_GLYPH_LIST_DIR;
}

}  // namespace mkfonts
