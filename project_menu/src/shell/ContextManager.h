#pragma once

#include <cstdint>

#include "gfx/Context.h"

// The screen stack: a context whose children are the screens, the top one
// last. Each frame the engine ticks and draws it as its root context. Its
// quit request ends the program.
class ContextManager : public Context {
    JEX_DECLARE_CLASS()

public:
    // Puts the screen on top of the stack, which owns it from then on.
    void pushContext(Context* screen);

    uint8_t bQuitRequested = 0;
};
