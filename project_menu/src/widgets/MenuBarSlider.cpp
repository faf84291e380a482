/*
 * Shows an integer setting as a row of strokes and applies the settings after each activation,
 * leaving the stepping to MenuSlider.
 */
#include "widgets/MenuBarSlider.h"

#include <algorithm>

#include "shell/Global.h"

namespace {

// Mark 0 stands at x = -84, mark 12 at 0 and mark 24 at 84.
constexpr float kFirstMark = -84.0f;
constexpr float kMarkSpacing = 7.0f;

}  // namespace

MenuBarSlider::MenuBarSlider(float x, float y, float z, const UString& caption, const UString& hint,
                             int32_t* target, int32_t min, int32_t max)
    : MenuSlider(x, y, z, caption, hint, target, min, max, 1) {}

MenuBarSlider::~MenuBarSlider() = default;

void MenuBarSlider::activate() {
    MenuSlider::activate();
    GLOBAL->applySettings();
}

void MenuBarSlider::renderValue(const Vec3&) {
    const int32_t marks = std::min(*_target, _max);
    for (int32_t i = 0; i < marks; ++i)
        drawValueText(local2world(Vec3(kFirstMark + kMarkSpacing * float(i), 0.0f, 0.0f)), "|");
}
