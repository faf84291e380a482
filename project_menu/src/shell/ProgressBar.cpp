/*
 * Draws a bar by cutting a copy of the fill skin's texture rectangle to the fraction and resizing
 * the quad to match. The fill is a renderable of its own, not a child, so drawing, colour and
 * placement are passed on to it by hand.
 */
#include "shell/ProgressBar.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"

ProgressBar::ProgressBar(Texture* texture, int frameSkin, int fillSkin)
    : _texture(texture), _fillSkinIndex(fillSkin) {
    // A resource file with fewer skins than the bar needs stops the program
    // with a report rather than reading past the skin list.
    const int skins = int(_texture->skins.size());
    // A negative frame index passes, as it means no frame, but the fill index must be valid
    // because fillSource uses it unchecked.
    JEX_ASSERT(fillSkin >= 0 && fillSkin < skins && frameSkin < skins);
    if (frameSkin >= 0) skin = _texture->skins[size_t(frameSkin)].get();
    auto* quad = new Quad();
    quad->pTexture = _texture;
    quad->uvRect = fillSource()->uvRect;
    quad->fitToTexture();
    quad->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    _fill.skin = quad;
    _fill.bOwnsSkin = true;
    // With its anchor at the left middle, a fill 200 wide starts at x = -100, half a width left of
    // the bar's centre.
    _fill.position = Vec3(-fillSource()->width / 2, 0.0f, 0.0f);
    setFraction(0.0f);
}

ProgressBar::~ProgressBar() = default;

Quad* ProgressBar::fillSource() const {
    return static_cast<Quad*>(_texture->skins[size_t(_fillSkinIndex)].get());
}

Quad* ProgressBar::fillQuad() const {
    return static_cast<Quad*>(_fill.skin);
}

void ProgressBar::setFraction(float f) {
    _fraction = f;
    const UVRect& whole = fillSource()->uvRect;
    Quad* quad = fillQuad();
    quad->uvRect = whole;
    // Not-a-number shows as empty.
    const float shown = f > 0.0f ? std::min(f, 1.0f) : 0.0f;
    // Measured from the whole rectangle each time, so cuts don't add up: from 0.2 to 0.6, a
    // quarter ends at 0.3.
    quad->uvRect.uRight = whole.uLeft + shown * (whole.uRight - whole.uLeft);
    quad->fitToTexture();
    quad->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    updateVisuals();
}

void ProgressBar::draw() {
    if (bHidden) return;
    Renderable::draw();
    _fill.color = color;
    _fill.draw();
}

void ProgressBar::updateVisuals() {
    Renderable::updateVisuals();
    // Must follow the bar's own update, which xform comes from.
    _fill.parentMatrix = xform;
    _fill.updateVisuals();
}
