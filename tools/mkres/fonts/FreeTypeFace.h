#pragma once

#include <cstdint>
#include <string>

#include "fonts/GlyphBitmap.h"

typedef struct FT_LibraryRec_* FT_Library;
typedef struct FT_FaceRec_* FT_Face;

namespace mkfonts {

// One font file opened with FreeType at one pixel size. Glyphs are rendered
// hinted and anti-aliased, so the same file and size always give the same
// pixels. A file that cannot be opened throws std::runtime_error.
class FreeTypeFace {
public:
    FreeTypeFace(const std::string& path, int pixelSize);
    ~FreeTypeFace();
    FreeTypeFace(const FreeTypeFace&) = delete;
    FreeTypeFace& operator=(const FreeTypeFace&) = delete;

    bool hasGlyph(uint32_t codePoint) const;
    // The glyph of the character, trimmed to its ink; throws
    // std::runtime_error when the font has no glyph for it.
    GlyphBitmap render(uint32_t codePoint) const;

private:
    FT_Library _library = nullptr;
    FT_Face _face = nullptr;
    std::string _path;
};

}  // namespace mkfonts
