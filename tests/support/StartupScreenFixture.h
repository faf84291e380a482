#pragma once

#include <initializer_list>

#include "gfx/Context.h"
#include "support/ScreenFixture.h"

// The start-up screens on the screen fixture, with blank stand-ins for the
// images they look up ("vantorel", "languageFlags"; the logos come with the
// screen fixture) and a plain screen at the bottom of the stack standing for
// whatever lies beneath them (the loading screen or the main menu).
class StartupScreenFixture : public ScreenFixture {
protected:
    // A flag image is 96 x 64.
    static constexpr float kFlagHalfHeight = 32.0f;

    void SetUp() override {
        ScreenFixture::SetUp();
        textures->add("vantorel", 256, 128, 1);
        textures->add("languageFlags", 96, 64, 5);
        base = new Context();
        base->bDeleteWhenFinished = true;
        stack().pushContext(base);
    }

    // One frame as the engine runs it: the stack updates, then draws.
    void frame(std::initializer_list<int> keys = {}, bool bClick = false) {
        setInput(keys, bClick);
        stack().update(0.0, 0.0);
        stack().render();
    }

    // Frames until the screen's clock has reached the time, or it has left
    // the top of the stack.
    void runUntil(const Context* screen, double time) {
        while (stack().getTopContext() == screen && screen->_time < time) frame();
    }

    int fireKey(int player) const { return global->_settings.key(player, ACTION_FIRE); }

    // Deleted by the stack once it is finished and removed.
    Context* base = nullptr;
};
