/*
 * Opens one font file at one pixel size and turns characters into trimmed coverage bitmaps. Each
 * object owns a FreeType library and one face from construction to destruction. render() goes from
 * character to glyph index to the face's glyph slot, then copies the pixels out, so its result
 * does not depend on the face.
 */
#include "fonts/FreeTypeFace.h"

#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdio>
#include <stdexcept>

namespace mkfonts {

namespace {

std::string hexCode(uint32_t codePoint) {
    char text[16];
    snprintf(text, sizeof text, "U+%04X", unsigned(codePoint));
    return text;
}

}  // namespace

FreeTypeFace::FreeTypeFace(const std::string& path, int pixelSize) : _path(path) {
    if (FT_Init_FreeType(&_library) != 0) throw std::runtime_error("FreeType does not start");
    if (FT_New_Face(_library, path.c_str(), 0, &_face) != 0) {
        // The destructor does not run when a constructor throws, so each failure releases by hand
        // what was acquired before it.
        FT_Done_FreeType(_library);
        throw std::runtime_error(path + ": cannot open the font");
    }
    if (FT_Set_Pixel_Sizes(_face, 0, FT_UInt(pixelSize)) != 0) {
        FT_Done_Face(_face);
        FT_Done_FreeType(_library);
        throw std::runtime_error(path + ": no size of " + std::to_string(pixelSize) + " pixels");
    }
}

FreeTypeFace::~FreeTypeFace() {
    // The face goes first: closing the library also destroys the faces still open in it.
    FT_Done_Face(_face);
    FT_Done_FreeType(_library);
}

bool FreeTypeFace::hasGlyph(uint32_t codePoint) const {
    return FT_Get_Char_Index(_face, codePoint) != 0;
}

GlyphBitmap FreeTypeFace::render(uint32_t codePoint) const {
    const FT_UInt index = FT_Get_Char_Index(_face, codePoint);
    // Index 0 is the font's missing-glyph shape, which would otherwise be drawn in silence.
    if (index == 0) throw std::runtime_error(_path + " has no glyph for " + hexCode(codePoint));
    // Outlines only: some of the fonts carry bitmaps for a few sizes, which
    // would look unlike the sizes between them.
    if (FT_Load_Glyph(_face, index, FT_LOAD_DEFAULT | FT_LOAD_NO_BITMAP) != 0 ||
        FT_Render_Glyph(_face->glyph, FT_RENDER_MODE_NORMAL) != 0)
        throw std::runtime_error(_path + " cannot render " + hexCode(codePoint));
    const FT_GlyphSlot slot = _face->glyph;
    const FT_Bitmap& bitmap = slot->bitmap;
    GlyphBitmap glyph;
    glyph.width = int(bitmap.width);
    glyph.height = int(bitmap.rows);
    glyph.left = slot->bitmap_left;
    glyph.top = slot->bitmap_top;
    // FreeType counts the advance in 64ths of a pixel; adding 32 before the shift rounds to the
    // nearest pixel. 600 (9.375 pixels) gives 9 and 608 (9.5) gives 10.
    glyph.advance = int((slot->advance.x + 32) >> 6);
    glyph.coverage.resize(size_t(glyph.width) * size_t(glyph.height));
    // Copied pixel by pixel because the source rows are pitch bytes apart, which may be more than
    // the width, while coverage has no padding. The slot is reused by the next glyph loaded.
    for (int y = 0; y < glyph.height; ++y)
        for (int x = 0; x < glyph.width; ++x)
            glyph.coverage[size_t(y) * size_t(glyph.width) + size_t(x)] =
                bitmap.buffer[y * bitmap.pitch + x];
    glyph.trim();
    return glyph;
}

}  // namespace mkfonts
