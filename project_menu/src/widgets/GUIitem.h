#pragma once

#include <cstdint>
#include <memory>

#include "core/UColor.h"
#include "core/UString.h"
#include "gfx/Colours.h"
#include "gfx/Renderable.h"

class FontQuad;
class GUItheme;
class NineSliceFrame;
class Texture;

// A themed element: a nine-slice frame in three looks (normal, focused,
// blocked), a caption at one of seven places around or inside the frame in
// a colour that follows the pointer, and a status-line hint while the
// pointer is over it. Its theme picks the frames from a style number.
class GUIitem : public Renderable {
public:
    // Caption places: above, left of, centred in and right of the frame, and
    // inside it along the top, left and right edges.
    enum CaptionLocation {
        CAPTION_ABOVE = 8,
        CAPTION_LEFT = 4,
        CAPTION_CENTRE = 5,
        CAPTION_RIGHT = 6,
        CAPTION_INSIDE_TOP = -8,
        CAPTION_INSIDE_LEFT = -4,
        CAPTION_INSIDE_RIGHT = -6
    };

    // Borrows the theme; copies its margin, borders and font, then takes
    // the style's frames. An unknown style is fatal.
    GUIitem(GUItheme* theme, int style);
    ~GUIitem() override;

    // The state machine and the children, then the hover level and the
    // caption colour.
    void tick(double t, double dt) override;
    // The frame of the current look, the hint, the caption, the children.
    // A caption location outside the seven places is fatal.
    void draw() override;
    // Gives every live drawable child the item's matrix as its parent.
    void updateVisuals() override;

    void setTexts(const UString& caption, const UString& hint, const UString& blockedHint);
    // Appends the drawable as the last child and places it in the item.
    void addItem(Renderable* item);
    // New frames from skins 1 (normal), 2 (focused) and 0 (blocked) of the
    // texture with the item's borders; the caller sizes them. A texture with
    // fewer than three skins is fatal.
    void setSkin(Texture* texture);
    // The content size; the frames, when there are any, grow by the margin
    // on every side.
    void setSize(int32_t width, int32_t height);
    // The theme's margin and borders again (not its font), then the style.
    void applyStyle(int style);

    // The item or an ancestor takes no pointer events.
    bool isBlocked() const { return isInputBlocked(); }

    int32_t _captionLocation = CAPTION_CENTRE;
    uint8_t bHovered = 0;
    UString _caption;
    UString _blockedHint;
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _frameMargin = 0;
    int32_t _borderLeft = 0;
    int32_t _borderTop = 0;
    int32_t _borderBottom = 0;
    int32_t _borderRight = 0;
    // Borrowed.
    GUItheme* _theme;
    std::unique_ptr<NineSliceFrame> _frameNormal;
    std::unique_ptr<NineSliceFrame> _frameFocused;
    std::unique_ptr<NineSliceFrame> _frameBlocked;
    // 0..1, eased at 4 per second.
    double _hover = 0.0;
    UColor _colourNormal{116, 122, 128, 255};
    UColor _colourHover{204, 139, 0, 255};
    UColor _colour = kWhite;
    UColor _colourBlocked{116, 122, 128, 128};
    UString _hint;
    // Borrowed; null draws no caption.
    FontQuad* _font = nullptr;

private:
    void copyThemeFrame();
    void sizeFrames();
    NineSliceFrame* currentFrame() const;
    void drawHint();
    void drawCaption();
};
