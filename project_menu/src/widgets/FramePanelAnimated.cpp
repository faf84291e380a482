#include "widgets/FramePanelAnimated.h"

#include <algorithm>

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kStripHeight = 50.0f;
// Half the strip: the middle line of the collapsed strip, from the top edge.
constexpr float kStripMiddle = 25.0f;
// The font's symbol 11: the corner mark that says "click to open".
const UString kCornerSymbol("\x0b", 1);
// Right-aligned, vertically centred on its line.
constexpr int kCornerFlags = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN;
const UColor kCornerColour(128, 0, 0, 255);
const UColor kCornerGlow(192, 192, 192, 255);

}  // namespace

FramePanelAnimated::FramePanelAnimated(float x, float y, float z, const UString& caption,
                                       float width, float expandedHeight, bool variant)
    : _caption(caption), _expandedHeight(expandedHeight) {
    bHasInvXform = true;
    position = Vec3(x, y + expandedHeight / 2 - kStripMiddle, z);
    skin = FramePanel::buildFrame(variant, width, kStripHeight);
    bOwnsSkin = true;
    _captionPlate = std::make_unique<LabelPlate>();
    _cornerPlate = std::make_unique<LabelPlate>();
    updateVisuals();
}

FramePanelAnimated::~FramePanelAnimated() = default;

void FramePanelAnimated::tick(double t, double dt) {
    if (bExpanded) {
        JexBase::tick(t, dt);
        return;
    }
    const Context* context = JEX ? JEX->_currentContext : nullptr;
    bHovered = 0;
    if (context) {
        const Vec3& mouse = context->_mouseWorld;
        bHovered = isPointOnSkin(mouse.x, mouse.y, mouse.z);
    }
    _hover = std::clamp(_hover + (bHovered ? dt : -dt) * MenuScreenLayout::HOVER_SPEED, 0.0, 1.0);
    const JexInput* input = JEX ? JEX->_input.get() : nullptr;
    if (bHovered && input && input->isMouseClicked()) expand();
}

// The top edge stays where it was; the panel grows downward.
void FramePanelAnimated::expand() {
    bExpanded = 1;
    position.y -= _expandedHeight / 2 - kStripMiddle;
    auto* frame = static_cast<NineSliceFrame*>(skin);
    frame->setSize(frame->width, _expandedHeight);
    // After the resize, so that the bounds cover the whole panel.
    updateVisuals();
}

void FramePanelAnimated::draw() {
    if (bHidden) return;
    Renderable::draw();
    FramePanel::drawCaption(*this, *_captionPlate, _caption, kStripMiddle);
    if (bExpanded) {
        JexBase::draw();
    } else {
        drawCornerSymbol();
    }
}

void FramePanelAnimated::drawCornerSymbol() {
    FontQuad* font = GLOBAL ? GLOBAL->_fontMedium : nullptr;
    if (!font) return;
    UColor colour;
    lerpColour(colour, kCornerColour, kCornerGlow, float(_hover));
    const float x = position.x + skin->width / 2 - kStripMiddle;
    const float y = position.y + skin->height / 2 - kStripMiddle;
    // The dark red mark reads on the pale label, as the caption does.
    _cornerPlate->fit(font, kCornerSymbol, x, y, position.z, kCornerFlags);
    _cornerPlate->draw();
    font->drawTextAt(x, y, position.z, colour, kCornerFlags, kCornerSymbol);
}
