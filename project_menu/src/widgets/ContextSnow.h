#pragma once

#include "gfx/Context.h"

// The menu snow: a screen holding one snowfall over its own camera's view.
// The main menu names it as its foreground.
class ContextSnow : public Context {
public:
    ContextSnow();
    ~ContextSnow() override;
};
