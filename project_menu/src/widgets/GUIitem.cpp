/*
 * Runs a themed element whose look is chosen anew at each draw. The constructor and applyStyle
 * copy the theme's margin and borders, let the theme call back into setSkin to build three frames,
 * then size them. Each tick turns hovering and blocking into a hover level and a caption colour.
 * Drawing points skin at the frame for the current state, then draws frame, hint, caption and
 * children. The item owns the three frames, so skin must not outlive them.
 */
#include "widgets/GUIitem.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"
#include "widgets/GUItheme.h"
#include "widgets/HintLine.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr int kFrameSkins = 3;
constexpr int kBlockedSkin = 0;
constexpr int kNormalSkin = 1;
constexpr int kFocusedSkin = 2;
// Captions outside the frame are cut only beyond this width.
constexpr int kUnlimitedWidth = 9999;

// Where a caption goes: a multiple of the frame's half width and half height
// plus a multiple of the caption margin, with the text flags that align it.
struct CaptionPlace {
    int32_t location;
    float edgeX;
    float edgeY;
    float marginX;
    float marginY;
    int flags;
    bool bInside;
};

// Inside places reverse the sign of the margin, which pulls the text inward from the edge. The
// centre is not marked as inside, so its caption is not cut to the item's width.
const CaptionPlace kCaptionPlaces[] = {
    {GUIitem::CAPTION_ABOVE, 0, 1, 0, 1, FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN, false},
    {GUIitem::CAPTION_LEFT, -1, 0, -1, 0, FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN,
     false},
    {GUIitem::CAPTION_CENTRE, 0, 0, 0, 0, FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN,
     false},
    {GUIitem::CAPTION_RIGHT, 1, 0, 1, 0, FontQuad::ALIGN_HALF_LINE_DOWN, false},
    {GUIitem::CAPTION_INSIDE_TOP, 0, 1, 0, -1, FontQuad::ALIGN_CENTRE, true},
    {GUIitem::CAPTION_INSIDE_LEFT, -1, 0, 1, 0, FontQuad::ALIGN_HALF_LINE_DOWN, true},
    {GUIitem::CAPTION_INSIDE_RIGHT, 1, 0, -1, 0,
     FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN, true},
};

const CaptionPlace* findPlace(int32_t location) {
    for (const CaptionPlace& place : kCaptionPlaces) {
        if (place.location == location) return &place;
    }
    return nullptr;
}

NineSliceFrame* frameOf(Texture* texture, int skinIndex, const GUIitem& item) {
    auto* frame = new NineSliceFrame(static_cast<Quad*>(texture->skins[size_t(skinIndex)].get()));
    frame->setBorders(item._borderLeft, item._borderTop, item._borderBottom, item._borderRight);
    return frame;
}

}  // namespace

GUIitem::GUIitem(GUItheme* theme, int style) : _theme(theme), _font(theme->_font) {
    bHasInvXform = true;
    copyThemeFrame();
    // Needs the borders copied above, since setSkin reads them from the item while building the
    // frames.
    _theme->setStyle(this, style);
    sizeFrames();
}

// The frames go with the item; the skin only borrows one of them.
GUIitem::~GUIitem() {
    skin = nullptr;
}

void GUIitem::copyThemeFrame() {
    _frameMargin = _theme->_frameMargin;
    _borderLeft = _theme->_borderLeft;
    _borderTop = _theme->_borderTop;
    _borderBottom = _theme->_borderBottom;
    _borderRight = _theme->_borderRight;
}

void GUIitem::setTexts(const UString& caption, const UString& hint, const UString& blockedHint) {
    _caption = caption;
    _hint = hint;
    _blockedHint = blockedHint;
}

void GUIitem::addItem(Renderable* item) {
    addLast(item);
    updateVisuals();
}

void GUIitem::setSkin(Texture* texture) {
    JEX_ASSERT_TEXT(texture->skins.size() >= size_t(kFrameSkins),
                    "A GUI style texture needs three skins.");
    // Cleared before the resets below destroy the frame it may point to; the next draw picks a new
    // one.
    skin = nullptr;
    _frameNormal.reset(frameOf(texture, kNormalSkin, *this));
    _frameBlocked.reset(frameOf(texture, kBlockedSkin, *this));
    _frameFocused.reset(frameOf(texture, kFocusedSkin, *this));
}

void GUIitem::setSize(int32_t width, int32_t height) {
    _width = width;
    _height = height;
    sizeFrames();
}

void GUIitem::applyStyle(int style) {
    // Resets the borders first, so that wider ones set by an earlier style do not carry over.
    copyThemeFrame();
    _theme->setStyle(this, style);
    sizeFrames();
}

void GUIitem::sizeFrames() {
    // An item created with style 0 has no frames; its size is still stored for later.
    if (!_frameNormal) return;
    // A content width of 100 with a margin of 2 gives a frame 104 wide.
    const float w = float(_width + 2 * _frameMargin);
    const float h = float(_height + 2 * _frameMargin);
    for (NineSliceFrame* frame : {_frameNormal.get(), _frameFocused.get(), _frameBlocked.get()})
        frame->setSize(w, h);
    updateVisuals();
}

void GUIitem::tick(double t, double dt) {
    JexBase::tick(t, dt);
    bHovered = isHovered();
    // At 4 per second, a tick of 0.1 s moves the level by 0.4, up or down. It keeps moving while
    // the item is blocked, though the colour then ignores it.
    _hover = std::clamp(_hover + (bHovered ? dt : -dt) * MenuScreenLayout::HOVER_SPEED, 0.0, 1.0);
    if (isBlocked()) {
        _colour = _colourBlocked;
    } else {
        lerpColour(_colour, _colourNormal, _colourHover, float(_hover));
    }
}

void GUIitem::updateVisuals() {
    Renderable::updateVisuals();
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        if (node->isSkipped()) continue;
        if (auto* child = dynamic_cast<Renderable*>(node)) child->setParentMatrix(xform);
    }
}

NineSliceFrame* GUIitem::currentFrame() const {
    // Blocked wins over focused when both hold.
    if (isBlocked()) return _frameBlocked.get();
    if (hasFocus()) return _frameFocused.get();
    return _frameNormal.get();
}

void GUIitem::draw() {
    if (bHidden) return;
    NineSliceFrame* frame = currentFrame();
    // Matrices are refreshed only when the look changes. Without frames both pointers are null and
    // nothing changes.
    if (frame != skin) {
        skin = frame;
        updateVisuals();
    }
    Renderable::draw();
    if (bHovered) drawHint();
    if (!_caption.isEmpty()) drawCaption();
    JexBase::draw();
}

void GUIitem::drawHint() {
    if (isBlocked())
        HintLine::draw(_blockedHint, true);
    else
        HintLine::draw(_hint, false);
}

// Places other than the centre are measured from the current frame; an item
// without frames counts as a frame of no size.
void GUIitem::drawCaption() {
    const CaptionPlace* place = findPlace(_captionLocation);
    if (!place) JEX_ERROR("Invalid caption location.");
    if (!_font) return;
    const float halfWidth = skin ? skin->width / 2 : 0.0f;
    const float halfHeight = skin ? skin->height / 2 : 0.0f;
    const int32_t margin = _theme->_captionMargin;
    Renderable pen;
    // Coordinates are relative to the item's centre. With a half width of 50 and a margin of 3,
    // the left place gives x = -53 and the inside left place -47.
    pen.position = Vec3(place->edgeX * halfWidth + place->marginX * float(margin),
                        place->edgeY * halfHeight + place->marginY * float(margin), 0.0f);
    pen.color = _colour;
    pen.setParentMatrix(xform);
    // Measured from the content width, not the frame: 100 with a margin of 3 leaves 94.
    const int maxWidth = place->bInside ? _width - 2 * margin : kUnlimitedWidth;
    _font->drawTextFitted(&pen, place->flags, _caption, maxWidth);
}
