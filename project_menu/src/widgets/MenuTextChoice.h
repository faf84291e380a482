#pragma once

#include "language/TextIds.h"
#include "widgets/MenuSlider.h"

// A choice among consecutive language texts: the value v shows the text
// _firstText + v of the current language (not reduced by the minimum).
// Steps by 1.
class MenuTextChoice : public MenuSlider {
public:
    MenuTextChoice(float x, float y, float z, const UString& caption, const UString& hint,
                   int32_t* target, int32_t min, int32_t max, TextId firstText);
    ~MenuTextChoice() override;

    // A value outside [_min, _max] shows the text of the nearer end: the
    // value picks a text from an unchecked table.
    void renderValue(const Vec3& position) override;

    TextId _firstText;
};
