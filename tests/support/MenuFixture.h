#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>
#include <vector>

#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/LanguageNumbers.h"
#include "support/RecordingFont.h"
#include "support/ShellFixture.h"

// Menu controls on the shell's test engine (with its frame textures and
// sounds): the English texts, made fonts in the global object, and one screen on top of its stack
// that holds the items under test. Each step writes the input tables as the input service would,
// then ticks the screen's items with the pointer at `pointer`.
class MenuFixture : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        language->setCurrentLanguage(ENGLISH);
        mediumPage = RecordingFont::makePage(&drawn, 8, 12);
        medium = std::make_unique<FontQuad>();
        medium->addSourceTexture(mediumPage.get(), RecordingFont::FIRST_SYMBOL);
        smallPage = RecordingFont::makePage(&drawn, 6, 8);
        small = std::make_unique<FontQuad>();
        small->addSourceTexture(smallPage.get(), RecordingFont::FIRST_SYMBOL);
        // Blank glyph pages keep no pixels for the string cache to copy.
        medium->bUseStringCache = 0;
        small->bUseStringCache = 0;
        global->_fontMedium = medium.get();
        global->_fontSmall = small.get();
        screen = std::make_unique<Context>();
        stack().pushContext(screen.get());
    }

    void TearDown() override {
        // Message boxes on the stack are the stack's to delete; the screen is
        // the test's.
        while (Context* top = stack().getTopContext()) {
            stack().removeChild(top);
            if (top != screen.get()) delete top;
        }
        destroyGlobal();
        screen.reset();
        small.reset();
        medium.reset();
        smallPage.reset();
        mediumPage.reset();
        ShellFixture::TearDown();
    }

    ContextManager& stack() { return *global->_contextManager; }

    // Makes the item a child of the screen, which deletes it.
    template <class Item>
    Item* add(Item* item) {
        screen->addChild(item);
        return item;
    }

    // One frame: exactly these keys down (the first one typing the
    // character, when given) and, with bClick, the mouse button clickButton down; then the
    // screen's items tick for dt seconds.
    void step(std::initializer_list<int> keys = {}, bool bClick = false, char typed = 0,
              double dt = 0.02) {
        JexInput& in = input();
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        in._lastKey = keys.size() ? *keys.begin() : 0;
        in._lastChar = uint8_t(typed);
        in._typed[0] = typed;
        in._typed[1] = '\0';
        std::memcpy(in._prevMouseButtons, in._mouseButtons, sizeof in._mouseButtons);
        in._mouseButtons[clickButton] = bClick ? 1 : 0;
        Context* saved = engine()._currentContext;
        engine()._currentContext = screen.get();
        screen->_mouseWorld = pointer;
        time += dt;
        screen->tickContents(time, dt);
        engine()._currentContext = saved;
    }

    // A click: the button goes down in one frame and up in the next.
    void clickAt(const Vec3& at) {
        pointer = at;
        step({}, true);
        step();
    }

    // A key pressed in one frame and released in the next.
    void pressKey(int key, char typed = 0) {
        step({key}, false, typed);
        step();
    }

    // The texts drawn since the log was last cleared, in drawing order.
    std::vector<DrawnText> drawnTexts() const { return RecordingFont::textsOf(drawn, *medium); }

    // What the fonts draw, glyph by glyph.
    std::vector<DrawnGlyph> drawn;
    std::unique_ptr<Texture> mediumPage;
    std::unique_ptr<Texture> smallPage;
    // Glyphs 8 x 12 and 6 x 8.
    std::unique_ptr<FontQuad> medium;
    std::unique_ptr<FontQuad> small;
    std::unique_ptr<Context> screen;
    // The mouse button that step presses.
    int clickButton = 0;
    // The pointer's place in the screen's world.
    Vec3 pointer{1000.0f, 1000.0f, 0.0f};
    double time = 0.0;
};
