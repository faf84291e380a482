/*
 * Draws a framed panel from button artwork with an optional caption on a plate. The constructor
 * builds the frame as the panel's skin, and each draw fits the plate to the caption again. Frame
 * building and caption drawing are static, so other panels can use them without deriving from this
 * one.
 */
#include "widgets/FramePanel.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"

namespace {

// Caps of 25 at the left and right ends, borders of 20 at the top and bottom.
constexpr int32_t kBorderSide = 25;
constexpr int32_t kBorderEdge = 20;
// The caption sits this far below the top edge.
constexpr float kCaptionOffset = 30.0f;
// Centred on x, vertically centred on its line.
constexpr int kCaptionFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
const UColor kCaptionColour(128, 0, 0, 255);

}  // namespace

FramePanel::FramePanel(float x, float y, float z, const UString& caption, float width, float height,
                       bool variant)
    : _caption(caption) {
    position = Vec3(x, y, z);
    skin = buildFrame(variant, width, height);
    // buildFrame hands its new frame to the caller, so the panel takes ownership here.
    bOwnsSkin = true;
    _captionPlate = std::make_unique<LabelPlate>();
    updateVisuals();
}

FramePanel::~FramePanel() = default;

NineSliceFrame* FramePanel::buildFrame(bool variant, float width, float height) {
    const char* name = variant ? "gui-game-button:2" : "gui-game-button:0";
    auto* source = findResource<Quad>(name);
    auto* frame = new NineSliceFrame(source);
    frame->setBorders(kBorderSide, kBorderEdge, kBorderEdge, kBorderSide);
    frame->setSize(width, height);
    return frame;
}

void FramePanel::drawCaption(const Renderable& panel, LabelPlate& plate, const UString& caption,
                             float offset) {
    FontQuad* font = GLOBAL ? GLOBAL->_fontMedium : nullptr;
    // The skin is checked too because its height is read below.
    if (caption.isEmpty() || !font || !panel.skin) return;
    const Vec3& at = panel.position;
    // With the centre at y 0, a height of 200 and an offset of 30, the line lies at 70.
    const float y = at.y + panel.skin->height / 2 - offset;
    plate.fit(font, caption, at.x, y, at.z, kCaptionFlags);
    plate.draw();
    font->drawTextAt(at.x, y, at.z, kCaptionColour, kCaptionFlags, caption);
}

void FramePanel::draw() {
    if (bHidden) return;
    Renderable::draw();
    drawCaption(*this, *_captionPlate, _caption, kCaptionOffset);
}
