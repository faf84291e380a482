/*
 * Builds a column of language flags and leaves the choice to them, with no tick code of its own.
 */
#include "screens/ContextLanguage.h"

#include "widgets/LanguageFlag.h"

ContextLanguage::ContextLanguage() {
    bDeleteWhenFinished = true;
    bEscapeCloses = false;
    _clearColour = UColor(0, 16, 48, 255);
    for (int language = 0; language < FLAG_COUNT; ++language) {
        auto* flag = new LanguageFlag(language);
        // The last flag sits at 150 - 4 * 75 = -150, which centres the column.
        const Vec3 at(0.0f, TOP_FLAG_Y - FLAG_STEP * float(language), 0.0f);
        flag->set(nullptr, &at, nullptr, nullptr);
        addChild(flag);
    }
}

ContextLanguage::~ContextLanguage() = default;
