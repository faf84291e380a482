#pragma once

#include <memory>

#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Colours.h"
#include "gfx/Renderable.h"
#include "widgets/LabelPlate.h"

class FontQuad;
class JexInput;
class Texture;

// The base of every menu control: a horizontal nine-slice frame, a caption
// beside or on it, a hint line at the bottom of the view while the pointer is
// over the frame, a highlight frame that fades in under the pointer, and an
// activated flag that the owning screen polls once per frame.
//
// Hover is the item's own hit test of the pointer against its frame, made in
// its tick; the pointer-event manager and bBlockInput play no part. A
// disabled item ignores the pointer and its hot key, shows its disabled
// colour and, under the pointer, its disabled hint. A plain item reacts to
// nothing: it serves as a fixed row.
//
// Screens set the public fields right after construction.
class MenuItem : public Renderable {
public:
    // Caption locations: the digits of a numeric keypad.
    enum CaptionLocation {
        CAPTION_LEFT = 4,
        CAPTION_CENTRE = 5,
        CAPTION_RIGHT = 6,
        CAPTION_ABOVE = 8
    };
    // A caption beside or above the frame stands this far off its edge.
    static constexpr float CAPTION_GAP = 5.0f;

    // (x, y, z) is the frame's centre. The frame comes from the texture
    // "gui-game-editbox", 256 units wide.
    MenuItem(float x, float y, float z, const UString& caption, const UString& hint);
    ~MenuItem() override;

    // Children and state machine, then hover, highlight and text colour.
    // Reacting to clicks and keys is the subclasses' business.
    void tick(double t, double dt) override;
    // The item's draw is its render.
    void draw() override;

    // Frame shadow, frame, highlight frame, value, hint line and caption. A
    // caption location other than 4, 5, 6 or 8 is a fatal error here.
    virtual void render();
    // Draws the item's value around the point; nothing in a plain item.
    virtual void renderValue(const Vec3& position) {}
    // Sets the activated flag and plays the click.
    virtual void activate();

    // Whether the item was activated since the last call; clears the flag.
    bool consumeActivated();
    // Both frames get the width and keep the source skin's height.
    void setWidth(int width);
    // Replaces both frame skins: the item's from the texture's skin 0, the
    // highlight frame's from its skin 1, both with these borders and the
    // source skin's size.
    void setFrameSkin(Texture* texture, int left, int top, int bottom, int right);
    // The text of the hint line: the disabled hint while disabled, else the
    // hint; empty while the item is not hovered.
    UString shownHint() const;

    int _captionLocation = CAPTION_LEFT;
    bool bDisabled = false;
    bool bShadow = true;
    bool bHovered = false;
    bool bForceHover = false;
    UString _caption;
    UString _disabledHint;
    bool bActivated = false;
    // 0 to 1; a full fade takes 0.25 s.
    double _highlight = 0.0;
    UColor _colourNormal{192, 192, 192, 255};
    UColor _colourHighlight = kWhite;
    UColor _colour = kWhite;
    UColor _colourDisabled{128, 0, 0, 255};
    UString _hint;
    // Borrowed: the global object's medium font.
    FontQuad* _font = nullptr;
    // A key index whose new press triggers the item like a click, wherever
    // the pointer is; 0 for none.
    int _hotKey = 0;
    // Drawn over the frame with an alpha that follows the highlight; placed
    // at construction, its scale copied from the item before every draw.
    Renderable _highlightFrame;
    // While disabled, the caption and the value are drawn in the dark red on
    // these pale labels, which read on the dark backdrop and frames.
    std::unique_ptr<LabelPlate> _captionPlate;
    std::unique_ptr<LabelPlate> _valuePlate;

protected:
    // The frame's width until setWidth, and the width of its end caps, which
    // keep their size while the middle stretches.
    static constexpr int DEFAULT_WIDTH = 256;
    static constexpr int FRAME_CAP_WIDTH = 25;

    static JexInput* input();
    static bool isMouseClicked();
    // The pointer at depth 0 in the screen being ticked or drawn.
    static Vec3 mouseWorld();
    static FontQuad* mediumFont();
    // A new press of the hot key this frame.
    bool isHotKeyPressed() const;
    // Enabled, and clicked while hovered or its hot key pressed.
    bool isTriggered() const;
    float frameWidth() const;
    float frameHeight() const;
    // The text at the world point with the item's rotation and scale, in
    // its current colour; with a shadow 4 units below when asked.
    void drawText(FontQuad* font, const Vec3& point, int flags, const UString& text,
                  bool bShadowed);
    // A value text centred on the point in the medium font, shadowed with
    // bShadow.
    void drawValueText(const Vec3& point, const UString& text);
    // The items that show only a mark (check boxes, radio buttons) are this
    // wide, and draw the mark symbol centred on them.
    static constexpr int MARK_BOX_WIDTH = 50;
    void drawMark(FontQuad* font);

private:
    void drawFrameShadow();
    void drawPlate(LabelPlate& plate, const FontQuad* font, const Vec3& point, int flags,
                   const UString& text);
    void drawHighlightFrame();
    void drawHint();
    // The caption's offset from the frame centre and its font flags; false
    // for an invalid location.
    bool captionPlacement(Vec3& offset, int& flags) const;
};
