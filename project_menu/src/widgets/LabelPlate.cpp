#include "widgets/LabelPlate.h"

#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "shapes/NineSliceFrame.h"

namespace {

// The rounded ends keep their size; the rest stretches both ways.
constexpr int32_t kCap = 12;
// Room round the text: the ends reach past it, and the strip is a little
// taller than the font's tallest glyph.
constexpr float kSideMargin = 6.0f;
constexpr float kEdgeMargin = 3.0f;

}  // namespace

LabelPlate::LabelPlate() {
    auto* source = findResource<Quad>("gui-game-button:3");
    auto* frame = new NineSliceFrame(source);
    frame->setBorders(kCap, 0, 0, kCap);
    skin = frame;
    bOwnsSkin = true;
    bHidden = true;
}

LabelPlate::~LabelPlate() = default;

// The font draws a text with its top edge at y, raised by the flags, and
// its left end at x, moved left by the flags.
void LabelPlate::fit(const FontQuad* font, const UString& text, float x, float y, float z,
                     int flags, float scaleX, float scaleY) {
    bHidden = text.isEmpty() || !font;
    if (bHidden) return;
    int width = 0, height = 0;
    font->measureText(text, width, height);
    const float lineHeight = float(font->_maxHeight);
    float left = 0.0f;
    if (flags & FontQuad::ALIGN_RIGHT) left -= float(width);
    if (flags & FontQuad::ALIGN_CENTRE) left -= float(width / 2);
    float top = 0.0f;
    if (flags & FontQuad::ALIGN_HALF_LINE_DOWN) top += float(font->_maxHeight / 2);
    if (flags & FontQuad::ALIGN_LINE_DOWN) top += lineHeight;
    if (flags & FontQuad::ALIGN_CAPITAL_DOWN) top += float(font->_capitalHeight);
    static_cast<NineSliceFrame*>(skin)->setSize(float(width) + 2 * kSideMargin,
                                                lineHeight + 2 * kEdgeMargin);
    position = Vec3(x + scaleX * (left + float(width) / 2), y + scaleY * (top - lineHeight / 2), z);
    scale = Vec3(scaleX, scaleY, 1.0f);
    updateVisuals();
}
