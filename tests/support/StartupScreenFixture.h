#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/LanguageNumbers.h"
#include "support/ShellFixture.h"

// The start-up screens on the shell's test engine: the English texts, blank
// stand-ins for the images they look up ("vantorel", "logo", "logoHoliday",
// "languageFlags"), made fonts, and a plain screen at the bottom of the
// stack standing for whatever lies beneath them (the loading screen or the
// main menu). Each frame writes the input tables as the input service would
// and runs the stack as the engine does.
class StartupScreenFixture : public ShellFixture {
protected:
    // A flag image is 96 x 64.
    static constexpr float kFlagHalfHeight = 32.0f;
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        ShellFixture::SetUp();
        textures->add("vantorel", 256, 128, 1);
        textures->add("logo", 300, 100, 6);
        textures->add("logoHoliday", 300, 100, 2);
        textures->add("languageFlags", 96, 64, 5);
        language->setCurrentLanguage(ENGLISH);
        medium = std::make_unique<FontQuad>();
        medium->addSourceTexture(textures->add("medium", 8, 12, 94), 33);
        small = std::make_unique<FontQuad>();
        small->addSourceTexture(textures->add("small", 6, 8, 94), 33);
        medium->bUseStringCache = 0;
        small->bUseStringCache = 0;
        global->_fontMedium = medium.get();
        global->_fontSmall = small.get();
        setFrameLength(kFrame);
        base = new Context();
        base->bDeleteWhenFinished = true;
        stack().pushContext(base);
    }

    void TearDown() override {
        destroyGlobal();
        small.reset();
        medium.reset();
        ShellFixture::TearDown();
    }

    ContextManager& stack() { return *global->_contextManager; }

    // One frame: exactly these keys down, with bClick the left mouse button
    // down, the pointer at the world point; the stack ticks and draws.
    void frame(std::initializer_list<int> keys = {}, bool bClick = false) {
        JexInput& in = input();
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        std::memcpy(in._prevMouseButtons, in._mouseButtons, sizeof in._mouseButtons);
        in._mouseButtons[0] = bClick ? 1 : 0;
        // The pointer is kept in view units from the lower left corner.
        in._mousePos = Vec3(pointer.x + 400.0f, pointer.y + 300.0f, 0.0f);
        stack().update(0.0, 0.0);
        stack().render();
    }

    // Frames until the screen's clock has reached the time, or it has left
    // the top of the stack.
    void runUntil(const Context* screen, double time) {
        while (stack().getTopContext() == screen && screen->_time < time) frame();
    }

    int fireKey(int player) const { return global->_settings.key(player, 4); }

    std::unique_ptr<FontQuad> medium;
    std::unique_ptr<FontQuad> small;
    // Deleted by the stack once it is finished and removed.
    Context* base = nullptr;
    Vec3 pointer{1000.0f, 1000.0f, 0.0f};
};
