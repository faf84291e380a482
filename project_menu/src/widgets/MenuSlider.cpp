#include "widgets/MenuSlider.h"

#include <algorithm>

#include "gfx/FontQuad.h"

namespace {

// The arrow points lie 24 units inside the ends; a click within 26 units of
// one steps.
constexpr float kArrowInset = 24.0f;
constexpr float kArrowReach = 26.0f;
// The arrows are drawn 15 units inside the ends.
constexpr float kArrowDrawInset = 15.0f;
const char kLeftArrow[] = "\x07";
const char kRightArrow[] = "\x08";

}  // namespace

MenuSlider::MenuSlider(float x, float y, float z, const UString& caption, const UString& hint,
                       int32_t* target, int32_t min, int32_t max, int32_t step)
    : MenuItem(x, y, z, caption, hint), _target(target), _min(min), _max(max), _step(step) {}

MenuSlider::~MenuSlider() = default;

int32_t MenuSlider::clampedTarget() const {
    return std::max(_min, std::min(*_target, _max));
}

bool MenuSlider::isPointerNear(float localX) const {
    const Vec3 point = local2world(Vec3(localX, 0.0f, 0.0f));
    return mouseWorld().isWithinRadius(point.x, point.y, point.z, kArrowReach);
}

// Both zones are tested: on a narrow frame they overlap, and a click in both
// steps down and up again.
void MenuSlider::tick(double t, double dt) {
    MenuItem::tick(t, dt);
    if (bDisabled || !bHovered || !isMouseClicked()) return;
    const float halfWidth = frameWidth() / 2;
    int64_t value = *_target;
    if (isPointerNear(-halfWidth + kArrowInset)) value -= _step;
    if (isPointerNear(halfWidth - kArrowInset)) value += _step;
    if (value < _min) value = _min;
    if (value > _max) value = _max;
    *_target = int32_t(value);
    activate();
}

// A hidden slider draws no arrows either.
void MenuSlider::render() {
    MenuItem::render();
    if (bHidden || bDisabled || _highlight <= 0.0) return;
    drawArrows();
}

void MenuSlider::drawArrows() {
    FontQuad* font = mediumFont();
    if (!font) return;
    UColor colour = _colourHighlight;
    colour.a = _highlight > 1.0 ? 255 : uint8_t(_highlight * 255.0);
    const float reach = frameWidth() / 2 - kArrowDrawInset;
    if (*_target > _min)
        font->drawTextAt(position.x - reach, position.y, position.z, colour,
                         FontQuad::ALIGN_HALF_LINE_DOWN, kLeftArrow);
    if (*_target < _max)
        font->drawTextAt(position.x + reach, position.y, position.z, colour,
                         FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN, kRightArrow);
}

void MenuSlider::renderValue(const Vec3& point) {
    drawValueText(point, formatString("%d", *_target));
}
