/*
 * Stacks lines of text downwards, then moves them up together. addTitle and addLine place texts at
 * _nextLineY and lower it for the next line; a tick shifts the texts by _scrollVelocity, sets
 * their opacity from their height in the camera's view and marks those far enough above it as
 * dead. Scrolling does not move _nextLineY, so lines belong in before the first tick; later ones
 * would be placed as if nothing had scrolled.
 */
#include "screens/ContextScroller.h"

#include <algorithm>

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "shell/EffectDetail.h"
#include "shell/Global.h"
#include "text/TextBox.h"

namespace {

constexpr float kFirstLineLift = 32.0f;
constexpr double kLinePitch = 1.15;
// Lines fade over 128 units: in from 32 units above the bottom, out up to
// the top; they die 64 units above it.
constexpr float kFadeSpan = 128.0f;
constexpr float kFadeInStart = 32.0f;
constexpr float kFadeInEnd = 160.0f;
constexpr float kDeathMargin = 64.0f;
constexpr float kBackDepth = 5.0f;
constexpr float kTitleBackDepth = 10.0f;
const char kColumnGap[] = "   ";
const UColor kGrey(128, 128, 128, 255);
const UColor kLightGrey(192, 192, 192, 255);

int lineHeight(const FontQuad* font) {
    return font ? font->_maxHeight : 0;
}

}  // namespace

ContextScroller::ContextScroller() {
    bDeleteWhenFinished = true;
    _content = new JexBase();
    addChild(_content);
    _nextLineY = -Camera::halfHeight() + kFirstLineLift;
    _camera->_eye.y = -Camera::halfHeight();
}

ContextScroller::~ContextScroller() = default;

// In a view from -240 to 240, y -144 is 64 units into the lower fade of 128 and gives 0.5; y 200
// lies 40 below the top and gives 0.3125. Where a low view makes the two spans overlap, the upper
// fade wins.
double ContextScroller::fadeAt(float y, float top, float bottom) {
    double f = 1.0;
    if (y > top - kFadeSpan)
        f = (top - y) / kFadeSpan;
    else if (y < bottom + kFadeInEnd)
        f = (y - (bottom + kFadeInStart)) / kFadeSpan;
    return std::clamp(f, 0.0, 1.0);
}

void ContextScroller::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    const ViewRect view = _camera->getVisibleRect(0.0f);
    const Vec3 step(_scrollVelocity.x * float(dt), _scrollVelocity.y * float(dt),
                    _scrollVelocity.z * float(dt));
    for (BasicLink* node = _content->_firstChild; node; node = node->_next) {
        if (node->isSkipped()) continue;
        // The cast is unchecked, so _content must hold nothing but Renderables.
        auto* text = static_cast<Renderable*>(node);
        text->position =
            Vec3(text->position.x + step.x, text->position.y + step.y, text->position.z + step.z);
        text->updateVisuals();
        const float y = text->position.y;
        // Truncation turns 0.5 into 127 and anything below 1/255 into 0, which hides the text.
        text->color.a = uint8_t(fadeAt(y, view.top, view.bottom) * 255.0);
        text->bHidden = text->color.a == 0;
        // This just sets a mark; the node stays linked here, so the loop can still follow its
        // _next.
        if (y - kDeathMargin > view.top) text->bDead = true;
    }
}

void ContextScroller::addText(const UString& left, const UString& right, float depth,
                              UColor colour) {
    FontQuad* font = GLOBAL->_fontMedium;
    TextBox* text;
    if (!right.isEmpty()) {
        int width = 0;
        int height = 0;
        // One gap lies on either side of x 0. If the left column and a gap measure 200, the text
        // starts at -200, the left column ends one gap before the centre and the right one starts
        // one gap after it.
        if (font) font->measureText(left + kColumnGap, width, height);
        text = new TextBox(float(-width), _nextLineY, depth, left + kColumnGap + kColumnGap + right,
                           font, colour);
        text->fontFlags = FontQuad::ALIGN_HALF_LINE_DOWN | 2;
    } else {
        text = new TextBox(0.0f, _nextLineY, depth, left, font, colour);
        if (!left.isEmpty()) text->fontFlags = FontQuad::ALIGN_CENTRE;
    }
    text->bShadow = false;
    _content->addChild(text);
}

void ContextScroller::addLine(const UString& left, const UString& right) {
    if (EffectDetail::isSetHigh()) addText(left, right, kBackDepth, kGrey);
    addText(left, right, 0.0f, kWhite);
    // A font height of 20 lowers the next line by 23 units. Without a font the height is 0 and the
    // lines share one y.
    _nextLineY = float(_nextLineY - kLinePitch * lineHeight(GLOBAL->_fontMedium));
}

void ContextScroller::addTitle(const UString& title) {
    FontQuad* font = GLOBAL->_fontLarge;
    _content->addChild(new TextBox(0.0f, _nextLineY, kTitleBackDepth, title, font, kLightGrey));
    _content->addChild(new TextBox(0.0f, _nextLineY, kBackDepth, title, font, kGrey));
    auto* front = new TextBox(0.0f, _nextLineY, 0.0f, title, font, kWhite);
    front->bShadow = false;
    _content->addChild(front);
    _nextLineY = float(_nextLineY - kLinePitch * lineHeight(font));
}
