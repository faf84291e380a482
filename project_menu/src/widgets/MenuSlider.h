#pragma once

#include <cstdint>

#include "widgets/MenuItem.h"

// Steps an int between a minimum and a maximum with the mouse: a click near
// the left end of the frame steps down, near the right end up, and every
// click on the frame activates. Only clicks hold the value in range; a value
// written elsewhere is shown as it is. Arrows at the ends fade in with the
// highlight where a step is possible. Shows the value as a number.
class MenuSlider : public MenuItem {
public:
    // The target is borrowed and must outlive the slider.
    MenuSlider(float x, float y, float z, const UString& caption, const UString& hint,
               int32_t* target, int32_t min, int32_t max, int32_t step);
    ~MenuSlider() override;

    void tick(double t, double dt) override;
    void render() override;
    void renderValue(const Vec3& position) override;

    int32_t* _target;
    int32_t _min;
    int32_t _max;
    int32_t _step;

protected:
    // The target held in [_min, _max], for reading it as an index.
    int32_t clampedTarget() const;

private:
    // Whether the pointer lies within 26 units of the local point.
    bool isPointerNear(float localX) const;
    void drawArrows();
};
