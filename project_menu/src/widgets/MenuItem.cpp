/*
 * Implements what menu controls share: a pair of frames, hover detection, the fade and the layered
 * drawing. tick sets bHovered, moves _highlight and derives _colour; render then reads them, so
 * the picture shows the state of the last tick. isTriggered only reports a click or key;
 * subclasses decide when to call activate, and the owning screen collects the result through
 * consumeActivated. The highlight frame is a separate renderable, so skin and width changes are
 * applied to both frames.
 */
#include "widgets/MenuItem.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "input/KeyIndex.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"
#include "widgets/HintLine.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr int kValueFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
// The one-byte text of the mark symbol, centred both ways.
const char kMark[] = "\x01";
constexpr int kMarkFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
// A disabled item's labels are dimmed, so that it reads without standing out
// from the items that can be used.
const UColor kDisabledPlate(168, 176, 196, 255);

bool textShadowsOn() {
    const JexGraphics* graphics = JexGraphics::current();
    return graphics && graphics->bTextShadows;
}

// The cast truncates, so 0.5 gives 127. Only the upper end is capped; the level must not be
// negative.
uint8_t alphaOf(double level) {
    return level > 1.0 ? 255 : uint8_t(level * 255.0);
}

}  // namespace

MenuItem::MenuItem(float x, float y, float z, const UString& caption, const UString& hint)
    : _caption(caption), _hint(hint), _font(mediumFont()) {
    position = Vec3(x, y, z);
    bHasInvXform = true;
    updateVisuals();
    _highlightFrame.position = position;
    _highlightFrame.updateVisuals();
    // The skins must exist before setWidth, which resizes them through their pointers.
    setFrameSkin(findResource<Texture>("gui-game-editbox"), FRAME_CAP_WIDTH, 0, 0, FRAME_CAP_WIDTH);
    setWidth(DEFAULT_WIDTH);
    _captionPlate = std::make_unique<LabelPlate>();
    _valuePlate = std::make_unique<LabelPlate>();
    _captionPlate->color = kDisabledPlate;
    _valuePlate->color = kDisabledPlate;
}

// Both frame skins are owned: the item's by the Renderable part, the
// highlight frame's by the embedded member.
MenuItem::~MenuItem() = default;

void MenuItem::setFrameSkin(Texture* texture, int left, int top, int bottom, int right) {
    JEX_ASSERT_TEXT(texture->skins.size() >= 2, "A menu frame texture needs two skins.");
    auto build = [&](size_t index) {
        auto* frame = new NineSliceFrame(static_cast<Quad*>(texture->skins[index].get()));
        frame->setBorders(left, top, bottom, right);
        return frame;
    };
    // Lets a second call replace frames the item already owns, as happens when MenuButton's
    // constructor runs after this one. The new frames start at the source skin's size, so a caller
    // that wants another width must call setWidth afterwards, as both constructors do.
    if (bOwnsSkin) releaseSkin();
    if (_highlightFrame.bOwnsSkin) _highlightFrame.releaseSkin();
    skin = build(0);
    bOwnsSkin = true;
    _highlightFrame.skin = build(1);
    _highlightFrame.bOwnsSkin = true;
    updateVisuals();
    _highlightFrame.updateVisuals();
}

void MenuItem::setWidth(int width) {
    // The casts rely on both skins having been built by setFrameSkin; a skin of another type here
    // would be undefined behaviour.
    static_cast<NineSliceFrame*>(skin)->setSize(float(width), -1.0f);
    static_cast<NineSliceFrame*>(_highlightFrame.skin)->setSize(float(width), -1.0f);
    updateVisuals();
    _highlightFrame.updateVisuals();
}

float MenuItem::frameWidth() const {
    return skin->width;
}

float MenuItem::frameHeight() const {
    return skin->height;
}

JexInput* MenuItem::input() {
    return JEX ? JEX->_input.get() : nullptr;
}

bool MenuItem::isMouseClicked() {
    return input() && input()->isMouseClicked();
}

Vec3 MenuItem::mouseWorld() {
    const Context* context = JEX ? JEX->_currentContext : nullptr;
    // The fallback is the origin, which could lie on a frame, so tick checks for a context
    // separately before it accepts a hit.
    return context ? context->_mouseWorld : Vec3();
}

FontQuad* MenuItem::mediumFont() {
    return GLOBAL ? GLOBAL->_fontMedium : nullptr;
}

bool MenuItem::isHotKeyPressed() const {
    const JexInput* in = input();
    // Keeps zero, negative and too large indices from being used as subscripts below.
    if (!in || _hotKey <= DIK_NONE || _hotKey >= KEY_INDEX_COUNT) return false;
    // Down now but up in the previous state, so holding the key triggers once.
    return in->_keys[_hotKey] && !in->_prevKeys[_hotKey];
}

bool MenuItem::isTriggered() const {
    return !bDisabled && ((bHovered && isMouseClicked()) || isHotKeyPressed());
}

void MenuItem::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const bool bHasContext = JEX && JEX->_currentContext;
    const Vec3 mouse = mouseWorld();
    bHovered = bHasContext && isPointOnSkin(mouse.x, mouse.y, mouse.z);
    // Comes after the hit test so that it overrides a miss. As isTriggered reads bHovered, a
    // forced item that is enabled also takes a click made anywhere.
    if (bForceHover) bHovered = true;
    // At a full fade of 0.25 s, a tick of 0.05 s moves the level by 0.2; the clamp below cuts off
    // any overshoot at either end.
    _highlight += (bHovered ? MenuScreenLayout::HOVER_SPEED : -MenuScreenLayout::HOVER_SPEED) * dt;
    _highlight = std::clamp(_highlight, 0.0, 1.0);
    if (bDisabled)
        _colour = _colourDisabled;
    else
        lerpColour(_colour, _colourNormal, _colourHighlight, float(_highlight));
}

void MenuItem::activate() {
    bActivated = true;
    findResource<Sound>("mouseClick")->play();
}

bool MenuItem::consumeActivated() {
    const bool bWas = bActivated;
    bActivated = false;
    return bWas;
}

UString MenuItem::shownHint() const {
    if (!bHovered) return UString();
    return bDisabled ? _disabledHint : _hint;
}

void MenuItem::draw() {
    render();
}

void MenuItem::render() {
    if (bHidden) return;
    Vec3 captionOffset;
    int captionFlags = 0;
    // Resolved before the first draw call, because the caption's place is needed further down and
    // a bad location should stop here.
    if (!captionPlacement(captionOffset, captionFlags)) JEX_ERROR("Invalid caption location.");
    if (bShadow && textShadowsOn()) drawFrameShadow();
    Renderable::draw();
    // tick keeps moving the level while the item is disabled, so the disabled state needs its own
    // test here.
    if (!bDisabled && _highlight > 0.0) drawHighlightFrame();
    renderValue(position);
    if (bHovered) drawHint();
    const Vec3 captionPoint = local2world(captionOffset);
    // The plate goes first so that the text lands on top of it; both get the same point and flags,
    // which keeps them aligned.
    if (bDisabled) drawPlate(*_captionPlate, _font, captionPoint, captionFlags, _caption);
    drawText(_font, captionPoint, captionFlags, _caption, bShadow && !bDisabled);
}

void MenuItem::drawPlate(LabelPlate& plate, const FontQuad* font, const Vec3& point, int flags,
                         const UString& text) {
    plate.fit(font, text, point.x, point.y, point.z, flags, scale.x, scale.y);
    plate.draw();
}

// A dark copy of the frame 4 units below it.
void MenuItem::drawFrameShadow() {
    Renderable shadow;
    const Vec3 below(position.x, position.y + MenuScreenLayout::SHADOW_DROP, position.z);
    // The temporary borrows the item's skin without taking ownership, so the frame is still there
    // when the temporary goes out of scope.
    shadow.set(skin, &below, &rotation, &scale);
    shadow.color = kShadow;
    shadow.draw();
}

void MenuItem::drawHighlightFrame() {
    _highlightFrame.scale = scale;
    _highlightFrame.updateVisuals();
    _highlightFrame.color.a = alphaOf(_highlight);
    _highlightFrame.draw();
}

void MenuItem::drawHint() {
    if (bDisabled)
        HintLine::draw(_disabledHint, true);
    else
        HintLine::draw(_hint, false);
}

bool MenuItem::captionPlacement(Vec3& offset, int& flags) const {
    const float w = frameWidth();
    const float h = frameHeight();
    switch (_captionLocation) {
        case CAPTION_LEFT:
            // For a frame 256 wide this is -128 - 5 = -133, and right alignment makes the text end
            // there. The offset is in local units: render passes it through local2world, so at
            // scale 2 without rotation the caption ends 266 units left of the centre.
            offset = Vec3(-w / 2 - CAPTION_GAP, 0.0f, 0.0f);
            flags = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN;
            return true;
        case CAPTION_CENTRE:
            offset = Vec3();
            flags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;
            return true;
        case CAPTION_RIGHT:
            // With no horizontal flag the text starts at this point and runs away from the frame.
            offset = Vec3(w / 2 + CAPTION_GAP, 0.0f, 0.0f);
            flags = FontQuad::ALIGN_HALF_LINE_DOWN;
            return true;
        case CAPTION_ABOVE:
            offset = Vec3(0.0f, h / 2 + CAPTION_GAP, 0.0f);
            flags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;
            return true;
        default:
            // render turns this result into the fatal error.
            return false;
    }
}

void MenuItem::drawMark(FontQuad* font) {
    drawText(font, local2world(Vec3()), kMarkFlags, kMark, false);
}

void MenuItem::drawText(FontQuad* font, const Vec3& point, int flags, const UString& text,
                        bool bShadowed) {
    if (!font) return;
    // A renderable without a skin, used only to hand the font a place, rotation, scale and colour.
    // The colour is the one tick last computed, so the text fades together with the highlight.
    Renderable pen;
    pen.set(nullptr, &point, &rotation, &scale);
    pen.color = _colour;
    if (bShadowed)
        font->drawTextShadowed(&pen, flags, text, 0.0f, MenuScreenLayout::SHADOW_DROP, 0.0f,
                               kShadow);
    else
        font->drawText(&pen, flags, text);
}

void MenuItem::drawValueText(const Vec3& point, const UString& text) {
    // Plate and text both use the medium font rather than _font, so the plate is measured with the
    // font that draws the value.
    if (bDisabled) drawPlate(*_valuePlate, mediumFont(), point, kValueFlags, text);
    drawText(mediumFont(), point, kValueFlags, text, bShadow);
}
