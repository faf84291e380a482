#include "widgets/MenuTextChoice.h"

#include "core/Jex.h"
#include "language/Language.h"

MenuTextChoice::MenuTextChoice(float x, float y, float z, const UString& caption,
                               const UString& hint, int32_t* target, int32_t min, int32_t max,
                               TextId firstText)
    : MenuSlider(x, y, z, caption, hint, target, min, max, 1), _firstText(firstText) {}

MenuTextChoice::~MenuTextChoice() = default;

void MenuTextChoice::renderValue(const Vec3& point) {
    const Language* language = JEX ? JEX->_language.get() : nullptr;
    const int64_t number = int64_t(_firstText) + clampedTarget();
    if (!language || language->currentLanguage < 0 || number < 0 || number >= TEXT_MAX) return;
    drawValueText(point, language->getText(TextId(number)));
}
