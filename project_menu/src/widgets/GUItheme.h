#pragma once

#include <cstdint>

class FontQuad;
class GUIitem;
class Texture;

// Decides the look of GUI items from a style number: which frame texture,
// which borders and margins, which caption font. Items copy the margins,
// borders and font when they are built or restyled.
class GUItheme {
public:
    GUItheme();
    GUItheme(const GUItheme&) = delete;
    GUItheme& operator=(const GUItheme&) = delete;
    virtual ~GUItheme();

    // Gives the item the frames of the style; an unknown style is fatal.
    virtual void setStyle(GUIitem* item, int style) = 0;

    // Gap between a frame's edge and a caption placed beside or inside it.
    int32_t _captionMargin = 0;
    // Margin around an item's content on every side.
    int32_t _frameMargin = 0;
    int32_t _borderLeft = 0;
    int32_t _borderTop = 0;
    int32_t _borderBottom = 0;
    int32_t _borderRight = 0;
    // Borrowed from the global object.
    FontQuad* _font = nullptr;

protected:
    // The item takes the frames of the named texture; a missing texture is
    // fatal.
    static void applyTexture(GUIitem* item, const char* name);
};
