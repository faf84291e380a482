#pragma once

#include <cstring>
#include <initializer_list>
#include <memory>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "gfx/Context.h"
#include "gfx/FontQuad.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/LanguageNumbers.h"
#include "support/ShellFixture.h"

// Whole menu screens on the shell's test engine, run through the screen
// stack frame by frame: the English texts, the frame textures of the menu
// controls and panels, the title logo's images, the silent sounds "mouseClick" and "pop", and made
// fonts (glyphs 8 wide; tiny 6 high, small 8, medium 12, large 20) in the
// global object. Resources that the shell's own fixture already holds are
// used as they are.
class ScreenFixture : public ShellFixture {
protected:
    static constexpr int kMediumHeight = 12;
    static constexpr int kLargeHeight = 20;
    static constexpr int kGlyphWidth = 8;

    void SetUp() override {
        ShellFixture::SetUp();
        language->setCurrentLanguage(ENGLISH);
        addTextureOnce("gui-game-editbox", 64, 32, 2);
        addTextureOnce("gui-game-button", 64, 40, 4);
        addTextureOnce("logo", 300, 100, 6);
        addTextureOnce("logoHoliday", 300, 100, 2);
        addSoundOnce("mouseClick", click);
        addSoundOnce("pop", pop);
        tiny = makeFont("tiny", 6);
        small = makeFont("small", 8);
        medium = makeFont("medium", kMediumHeight);
        large = makeFont("large", kLargeHeight);
        global->_fontTiny = tiny.get();
        global->_fontSmall = small.get();
        global->_fontMedium = medium.get();
        global->_fontLarge = large.get();
        setFrameLength(kFrame);
    }

    void TearDown() override {
        destroyGlobal();
        large.reset();
        medium.reset();
        small.reset();
        tiny.reset();
        // Engine objects die before the engine.
        pop.reset();
        click.reset();
        ShellFixture::TearDown();
    }

    ContextManager& stack() { return *global->_contextManager; }
    Context* top() { return stack().getTopContext(); }

    // Pushes a new screen and lets it become the top one.
    template <class Screen>
    Screen* openScreen() {
        auto* screen = new Screen();
        stack().pushContext(screen);
        frame();
        return screen;
    }

    // One frame of the stack: exactly these keys down (the first one typing
    // the character, when given), the left mouse button down with bClick,
    // and the pointer at a world point of an 800 x 600 screen at depth 0.
    void frame(std::initializer_list<int> keys = {}, bool bClick = false, char typed = 0) {
        setInput(keys, bClick, typed);
        time += kFrame;
        stack().tickContents(time, kFrame);
    }

    // Writes the input tables as the input service would for such a frame.
    void setInput(std::initializer_list<int> keys, bool bClick, char typed = 0) {
        JexInput& in = input();
        std::memcpy(in._prevKeys, in._keys, sizeof in._keys);
        std::memset(in._keys, 0, sizeof in._keys);
        for (int key : keys) in._keys[key] = 1;
        in._modifierState = JexInput::modifierStateOf(in._keys);
        in._lastKey = keys.size() ? *keys.begin() : 0;
        in._lastChar = uint8_t(typed);
        in._typed[0] = typed;
        in._typed[1] = '\0';
        std::memcpy(in._prevMouseButtons, in._mouseButtons, sizeof in._mouseButtons);
        in._mouseButtons[0] = bClick ? 1 : 0;
        in._mousePos = Vec3(pointer.x + 400.0f, pointer.y + 300.0f, 0.0f);
    }

    // A click at the point: down in one frame, up in the next.
    void clickAt(const Vec3& at) {
        pointer = at;
        frame({}, true);
        frame();
    }

    // A key pressed in one frame and released in the next.
    void pressKey(int key, char typed = 0) {
        frame({key}, false, typed);
        frame();
    }

    std::unique_ptr<Sound> click;
    std::unique_ptr<Sound> pop;
    std::unique_ptr<FontQuad> tiny;
    std::unique_ptr<FontQuad> small;
    std::unique_ptr<FontQuad> medium;
    std::unique_ptr<FontQuad> large;
    Vec3 pointer{1000.0f, 1000.0f, 0.0f};
    double time = 0.0;
    static constexpr double kFrame = 0.02;

private:
    void addTextureOnce(const char* name, int width, int height, int skins) {
        if (!textures->resources.find(name, false)) textures->add(name, width, height, skins);
    }

    void addSoundOnce(const char* name, std::unique_ptr<Sound>& sound) {
        if (textures->resources.find(name, false)) return;
        sound = std::make_unique<Sound>(UString(name) + ".ogg", false, 1);
        textures->resources.addResource(name, sound.get());
    }

    std::unique_ptr<FontQuad> makeFont(const char* name, int height) {
        auto font = std::make_unique<FontQuad>();
        font->addSourceTexture(textures->add(name, kGlyphWidth, height, 94), 33);
        // Blank glyph pages keep no pixels for the string cache to copy.
        font->bUseStringCache = 0;
        return font;
    }
};
