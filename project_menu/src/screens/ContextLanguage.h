#pragma once

#include "gfx/Context.h"

// The language picker of the first start of a multi-language edition: one
// flag for each of the languages 0 to 4 on dark blue. It ends only when a
// flag is clicked; Escape, fire keys and clicks elsewhere do nothing. It
// changes nothing but the engine's chosen language, which the configuration
// keeps at exit.
class ContextLanguage : public Context {
public:
    ContextLanguage();
    ~ContextLanguage() override;

    // The languages offered: 0 to 4.
    static constexpr int FLAG_COUNT = 5;
    // The first flag's height; each next one sits this much lower.
    static constexpr float TOP_FLAG_Y = 150.0f;
    static constexpr float FLAG_STEP = 75.0f;
};
