#pragma once

#include <cstdint>

#include "core/JexBase.h"

// The engine's small built-in text printer for developer output (the console
// and the frame statistics). Its 128 glyphs are 9-row bitmaps built into the
// program, drawn straight into the frame buffer in white at one glyph pixel
// per window pixel, so it works before any resource is loaded and whatever
// the video mode. Texts for players never use it.
class FontGDI : public JexBase {
    JEX_DECLARE_CLASS()

public:
    static constexpr int GLYPH_COUNT = 128;
    static constexpr int GLYPH_ROWS = 9;

    struct Glyph {
        int width;
        // Bottom row first, the leftmost pixel in the most significant bit.
        uint8_t rows[GLYPH_ROWS];
    };

    FontGDI();
    ~FontGDI() override;
    // Holds no OpenGL objects that a lost presentation could take away.
    void onJEXmodeChange(int oldMode, int newMode) override {}

    // One line of white text whose glyph cells have their top edge at y,
    // starting at x, in window pixels from the top-left corner.
    void print(int x, int y, const char* format, ...) __attribute__((format(printf, 4, 5)));

    // The glyph drawn for a byte: bytes of 128 and above show glyph 127.
    static const Glyph& glyphFor(uint8_t byte);
    // The raster position under the global projection of the window pixel
    // (x, y + 9), the bottom-left corner of the first glyph cell.
    static void rasterPosition(int x, int y, int screenWidth, int screenHeight, int fovWidth,
                               int fovHeight, int& rasterX, int& rasterY);
};
