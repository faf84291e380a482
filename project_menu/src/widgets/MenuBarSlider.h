#pragma once

#include "widgets/MenuSlider.h"

// A volume bar: one mark "|" per unit of the value, 7 units apart along the
// frame. Steps by 1; every click applies the volumes at once.
class MenuBarSlider : public MenuSlider {
public:
    MenuBarSlider(float x, float y, float z, const UString& caption, const UString& hint,
                  int32_t* target, int32_t min, int32_t max);
    ~MenuBarSlider() override;

    // The click, then the settings record goes to the engine.
    void activate() override;
    // The marks follow the item's transform; the point is not used. At most
    // _max marks, whatever the target holds.
    void renderValue(const Vec3& position) override;
};
