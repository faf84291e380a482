#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "core/TimeKeeper.h"
#include "gfx/Camera.h"
#include "gfx/FontGDI.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/MenuGlobal.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/MenuWindowFixture.h"
#include "support/PngFile.h"
#include "support/Rgba.h"
#include "support/Subprocess.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/CountryOrder.h"
#include "widgets/MenuBarSlider.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuCountryChoice.h"
#include "widgets/MenuKeyBinding.h"
#include "widgets/MenuRadioButton.h"
#include "widgets/MenuSlider.h"
#include "widgets/MenuTextChoice.h"
#include "widgets/MenuTextField.h"

namespace {

using Painter = EffectTextures::Painter;

// A frame skin: a light rim 3 pixels wide around a fill.
Painter framePainter(uint32_t rim, uint32_t fill) {
    return [=](int x, int y, int w, int h) {
        const bool bRim = x < 3 || y < 3 || x >= w - 3 || y >= h - 3;
        return bRim ? rim : fill;
    };
}

// Menu controls in a window, painted with frames and a font made here: the
// glyphs of the engine's built-in developer font, doubled, and three symbols
// of their own (the mark and the two arrows).
class MenuControlsWindow : public MenuWindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(MenuWindowFixture::SetUp());
        input->resetMouseArea();
        textures->addPainted("gui-game-editbox", 64, 32,
                             {framePainter(rgba(140, 160, 200, 255), rgba(40, 50, 80, 255)),
                              framePainter(rgba(255, 220, 120, 255), rgba(255, 220, 120, 48))});
        textures->addPainted("gui-game-button", 64, 40,
                             {framePainter(rgba(170, 190, 230, 255), rgba(60, 80, 130, 255)),
                              framePainter(rgba(255, 230, 140, 255), rgba(255, 230, 140, 64)),
                              framePainter(rgba(200, 200, 210, 255), rgba(30, 30, 60, 255)),
                              framePainter(rgba(220, 230, 245, 255), rgba(210, 220, 240, 255))});
        medium = makeFont(2);
        small = makeFont(1);
        large = makeFont(2);
        global = std::make_unique<MenuGlobalWithoutMenu>();
        global->_fontMedium = medium.get();
        global->_fontSmall = small.get();
        global->_fontLarge = large.get();
        GLOBAL = global.get();
        screen._clearColour = UColor(24, 24, 40, 255);
    }

    void TearDown() override {
        screen.releaseAllChildren();
        GLOBAL = nullptr;
        global.reset();
        large.reset();
        small.reset();
        medium.reset();
        MenuWindowFixture::TearDown();
    }

    template <class Item>
    Item* add(Item* item) {
        screen.addChild(item);
        return item;
    }

    // Frames with the pointer at the place, as the screen would run them.
    void tick(const Vec3& pointerAt, int frames) {
        for (int i = 0; i < frames; ++i) {
            engine.engine()._currentContext = &screen;
            screen._mouseWorld = pointerAt;
            screen.tickContents(0.05 * (i + 1), 0.05);
            engine.engine()._currentContext = nullptr;
        }
    }

    std::unique_ptr<FontQuad> medium;
    std::unique_ptr<FontQuad> small;
    std::unique_ptr<FontQuad> large;
    std::unique_ptr<MenuGlobalWithoutMenu> global;
    Context screen;
};

// One control of each kind; the second button is under the pointer, and its
// hint shows at the bottom. The slider arrows show at full highlight.
TEST_F(MenuControlsWindow, APanelOfEveryControl) {
    HighScoreFile& settings = global->_settings;
    add(new MenuButton(-200, 240, 0, "Start", "Starts a game"));
    auto* hovered = add(new MenuButton(150, 240, 0, "Hovered", "The hint of the hovered button"));
    auto* locked = add(new MenuButton(-200, 185, 0, "Locked", ""));
    locked->bDisabled = true;
    add(new MenuButtonBack(150, 185, 0, "Back", ""));
    int32_t quality = 1;
    add(new MenuRadioButton(-330, 130, 0, "Low", "", &quality, 0));
    auto* high = add(new MenuRadioButton(-200, 130, 0, "High", "", &quality, 1));
    add(new MenuRadioButton(-70, 130, 0, "Max", "", &quality, 2));
    uint8_t music = 1;
    auto* check = add(new MenuCheckBox(250, 130, 0, "Music", "", &music));
    int32_t fps = 100;
    auto* slider = add(new MenuSlider(100, 75, 0, "Max fps", "", &fps, 25, 125, 5));
    int32_t detail = 1;
    auto* choice = add(new MenuTextChoice(100, 20, 0, "Answer", "", &detail, 0, 1, TEXT_YES));
    int32_t volume = 12;
    auto* bar = add(new MenuBarSlider(100, -35, 0, "Sound", "", &volume, 0, 24));
    int32_t country = 0;
    while (std::strcmp(CountryTable::row(CountryOrder::rowAt(country)).code, "DE") != 0) ++country;
    auto* countries = add(new MenuCountryChoice(40, -90, 0, "Country", "", &country));
    add(new MenuKeyBinding(100, -145, 0, "Fire", "", &settings.key(0, ACTION_FIRE)));
    char name[16] = "Pilot";
    auto* field = add(new MenuTextField(100, -200, 0, "Name", "", name, 15));
    field->bForceHover = true;

    tick(Vec3(150, 240, 0), 6);
    for (MenuSlider* s : {slider, static_cast<MenuSlider*>(choice), static_cast<MenuSlider*>(bar),
                          static_cast<MenuSlider*>(countries)})
        s->_highlight = 1.0;
    screen.draw();
    picture = readPixels();
    save("menu-controls.png");

    EXPECT_TRUE(hovered->bHovered);
    EXPECT_TRUE(field->bCursorVisible);
    // The hovered button's highlight frame lies over its rim.
    const UColor rim = at(150 - 128 + 1, 240);
    EXPECT_GT(rim.r, 240);
    EXPECT_GT(rim.g, 200);
    EXPECT_LT(at(-200 - 128 + 1, 240).r, 200);
    // The selected radio button shows the mark at its centre in the caption
    // colour, the others their fill; so does the ticked box.
    EXPECT_GE(at(-200, 130).r, 190);
    EXPECT_LT(at(-330, 130).r, 100);
    EXPECT_GE(at(250, 130).r, 190);
    // The disabled button's caption is dark red.
    bool bRed = false;
    for (float x = -230; x < -170; x += 1) {
        const UColor c = at(x, 185);
        bRed = bRed || (c.r == 128 && c.g == 0 && c.b == 0);
    }
    EXPECT_TRUE(bRed);
    EXPECT_FALSE(high->bHovered || check->bHovered);
}

// A message box over a screen of controls: its panel hides the middle of
// the screen, the screen beneath shows around it, the title, the lines and
// the two buttons stand on the panel.
TEST_F(MenuControlsWindow, AMessageBoxOverAScreen) {
    add(new MenuButton(-200, 240, 0, "Start", ""));
    add(new MenuButton(0, 0, 0, "Hidden", ""));
    auto* box = new ContextMessageBox();
    box->_title = "Quit";
    box->_text = "Leave the game now?|Your \x1e{FF8000}progress\x1e{FFFFFF} is kept.";
    box->_caption1 = "Yes";
    box->_caption2 = "No";
    box->layout();
    JexBase stack;
    stack.addLast(&screen);
    stack.addLast(box);
    box->render();
    picture = readPixels();
    stack.unlinkChild(box);
    stack.unlinkChild(&screen);
    save("message-box.png");

    // The screen beneath: the rim of its first button.
    EXPECT_GT(at(-200 - 128 + 1, 240).b, 200);
    // The panel's fill covers the hidden button's rim.
    const float bottom = -float(box->_height) / 2 - 50;
    const UColor fill = at(-128 + 1, 0);
    EXPECT_EQ(fill.r, 30);
    EXPECT_EQ(fill.b, 60);
    // Both buttons on a row 25 above the content area's bottom.
    const float row = bottom + 50 + 25;
    for (float x : {-85.0f, 85.0f}) {
        EXPECT_GT(at(x - 80 + 1, row).b, 200) << x;
        EXPECT_LT(at(x - 80 + 10, row + 10).r, 90) << x;
    }
    delete box;
}

// The controls driven by real pointer and key events that xdotool makes on
// the display. Each frame runs as the program's loop runs it: the window's
// events reach the input service (a button press grabs the mouse, as the
// entry loop does), the input becomes current and the screen ticks. The
// input service grabs the pointer from the start, so the pointer moves by
// relative motions only, as a player's mouse does.
class MenuControlsByHand : public MenuControlsWindow {
protected:
    void SetUp() override {
        bTrackMouse = true;
        ASSERT_NO_FATAL_FAILURE(MenuControlsWindow::SetUp());
        ASSERT_EQ(runProgram({"xdotool", "version"}), 0) << "needs xdotool";
        // Clicks play it; without an audio device it is silent.
        click = std::make_unique<Sound>("mouseClick.ogg", false, 1);
        textures->resources.addResource("mouseClick", click.get());
        // The volume bar restarts the frame timer.
        timeKeeper = std::make_unique<TimeKeeper>();
        installedClock.emplace(engine.engine()._timeKeeper, *timeKeeper);
        // The volume bar applies the settings: they keep the window as it is.
        HighScoreFile& settings = global->_settings;
        const int widths[] = {320, 640, 800, 1024};
        settings.videoMode =
            int32_t(std::find(std::begin(widths), std::end(widths), graphics->screenWidth) -
                    std::begin(widths));
        ASSERT_LT(settings.videoMode, 4);
        settings.bFullscreen = 0;
        settings.bBilinearFilter = uint8_t(graphics->bBilinearFilter);
        settings.bVSync = uint8_t(graphics->bUseVSync);
    }

    void TearDown() override {
        MenuControlsWindow::TearDown();
        installedClock.reset();
    }

    // Every frame is as long as the last, as the frame timer would measure.
    void frame() {
        FrameTimer& timer = engine.engine()._frameTimer;
        timer._prevTick = 0.0;
        timer._lastTick = kFrame;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_MOUSEBUTTONDOWN && !input->bMouseGrabbed)
                input->setMouseGrab(true, Vec3(float(event.button.x), float(event.button.y), 0));
            input->handleEvent(event);
        }
        input->update();
        screen.update(0.0, kFrame);
        SDL_Delay(2);
    }

    // Runs frames until the condition holds, for at most about five seconds.
    template <class Condition>
    bool frameUntil(Condition condition) {
        for (int i = 0; i < 1000; ++i) {
            frame();
            if (condition()) return true;
        }
        return false;
    }

    static void xdotool(std::vector<std::string> args) {
        args.insert(args.begin(), "xdotool");
        ASSERT_EQ(runProgram(args), 0) << args[1];
    }

    // Moves the pointer onto the world point in steps that stay inside the
    // window, each one waiting for the input service to see it.
    void moveTo(float x, float y) {
        const Vec3 target = screen._camera->worldToScreen(x, y, 0.0f);
        const float unit = float(input->_mouseSensitivity * engine.engine().hardwareMouseScaling);
        for (int attempt = 0; attempt < 40; ++attempt) {
            const Vec3 from = input->_mousePos;
            const int dx = std::clamp(int(std::lround((target.x - from.x) / unit)), -100, 100);
            const int dy = std::clamp(int(std::lround((from.y - target.y) / unit)), -100, 100);
            if (dx == 0 && dy == 0) break;
            ASSERT_NO_FATAL_FAILURE(
                xdotool({"mousemove_relative", "--", std::to_string(dx), std::to_string(dy)}));
            ASSERT_TRUE(frameUntil(
                [&] { return input->_mousePos.x != from.x || input->_mousePos.y != from.y; }));
        }
        frame();
        ASSERT_NEAR(screen._mouseWorld.x, x, 1.0f);
        ASSERT_NEAR(screen._mouseWorld.y, y, 1.0f);
    }

    void press() {
        ASSERT_NO_FATAL_FAILURE(xdotool({"mousedown", "1"}));
        ASSERT_TRUE(frameUntil([&] { return input->_mouseButtons[0] != 0; }));
    }

    void release() {
        ASSERT_NO_FATAL_FAILURE(xdotool({"mouseup", "1"}));
        ASSERT_TRUE(frameUntil([&] { return input->_mouseButtons[0] == 0; }));
    }

    void clickAt(float x, float y) {
        ASSERT_NO_FATAL_FAILURE(moveTo(x, y));
        ASSERT_NO_FATAL_FAILURE(press());
        ASSERT_NO_FATAL_FAILURE(release());
    }

    // A key held until a frame has seen it, then let go.
    void tap(const char* key) {
        auto anyKeyDown = [&] {
            return std::any_of(std::begin(input->_keys), std::end(input->_keys),
                               [](uint8_t down) { return down != 0; });
        };
        ASSERT_NO_FATAL_FAILURE(xdotool({"keydown", key}));
        ASSERT_TRUE(frameUntil(anyKeyDown)) << key;
        ASSERT_NO_FATAL_FAILURE(xdotool({"keyup", key}));
        ASSERT_TRUE(frameUntil([&] { return !anyKeyDown(); })) << key;
    }

    static constexpr double kFrame = 0.02;
    std::unique_ptr<Sound> click;
    std::unique_ptr<TimeKeeper> timeKeeper;
    std::optional<InstalledService<TimeKeeper>> installedClock;
};

TEST_F(MenuControlsByHand, ClicksDragsAndTypingReachEveryControl) {
    HighScoreFile& settings = global->_settings;
    auto* start = add(new MenuButton(-200, 240, 0, "Start", "Starts a game"));
    int32_t quality = 1;
    add(new MenuRadioButton(-330, 130, 0, "Low", "", &quality, 0));
    add(new MenuRadioButton(-200, 130, 0, "High", "", &quality, 1));
    auto* max = add(new MenuRadioButton(-70, 130, 0, "Max", "", &quality, 2));
    uint8_t music = 1;
    auto* check = add(new MenuCheckBox(250, 130, 0, "Music", "", &music));
    int32_t fps = 100;
    auto* slider = add(new MenuSlider(100, 75, 0, "Max fps", "", &fps, 25, 125, 5));
    int32_t detail = 1;
    auto* choice = add(new MenuTextChoice(100, 20, 0, "Answer", "", &detail, 0, 1, TEXT_YES));
    int32_t volume = 12;
    auto* bar = add(new MenuBarSlider(100, -35, 0, "Sound", "", &volume, 0, 24));
    int32_t country = 0;
    auto* countries = add(new MenuCountryChoice(40, -90, 0, "Country", "", &country));
    settings.key(1, ACTION_FIRE) = DIK_K;
    add(new MenuKeyBinding(100, -145, 0, "Fire", "", &settings.key(0, ACTION_FIRE)));
    char name[16] = "Pilot";
    add(new MenuTextField(100, -200, 0, "Name", "", name, 15));
    frame();

    // A press away from the button, dragged onto it and let go there, is
    // no click; a press on it is.
    ASSERT_NO_FATAL_FAILURE(moveTo(-300, -250));
    ASSERT_NO_FATAL_FAILURE(press());
    ASSERT_NO_FATAL_FAILURE(moveTo(-200, 240));
    EXPECT_TRUE(start->bHovered);
    ASSERT_NO_FATAL_FAILURE(release());
    EXPECT_FALSE(start->consumeActivated());
    ASSERT_NO_FATAL_FAILURE(clickAt(-190, 235));
    EXPECT_TRUE(start->consumeActivated());

    ASSERT_NO_FATAL_FAILURE(clickAt(-70, 130));
    EXPECT_EQ(quality, 2);
    EXPECT_TRUE(max->consumeActivated());
    ASSERT_NO_FATAL_FAILURE(clickAt(250, 130));
    EXPECT_EQ(music, 0);
    EXPECT_TRUE(check->consumeActivated());

    // The arrow zones of a frame 256 wide lie 24 inside its ends.
    ASSERT_NO_FATAL_FAILURE(clickAt(100 + 104, 75));
    EXPECT_EQ(fps, 105);
    ASSERT_NO_FATAL_FAILURE(clickAt(100 - 104, 75));
    ASSERT_NO_FATAL_FAILURE(clickAt(100 - 104, 75));
    EXPECT_EQ(fps, 95);
    EXPECT_TRUE(slider->consumeActivated());
    ASSERT_NO_FATAL_FAILURE(clickAt(100 + 104, 20));
    EXPECT_EQ(detail, 1);
    ASSERT_NO_FATAL_FAILURE(clickAt(100 - 104, 20));
    EXPECT_EQ(detail, 0);
    EXPECT_TRUE(choice->consumeActivated());
    ASSERT_NO_FATAL_FAILURE(clickAt(100 + 104, -35));
    ASSERT_NO_FATAL_FAILURE(clickAt(100 + 104, -35));
    EXPECT_EQ(volume, 14);
    EXPECT_TRUE(bar->consumeActivated());

    // Resting on the country choice, a letter jumps to the first code
    // beginning with it.
    ASSERT_NO_FATAL_FAILURE(moveTo(40, -90));
    ASSERT_NO_FATAL_FAILURE(tap("f"));
    EXPECT_STREQ(CountryTable::row(CountryOrder::rowAt(country)).code, "FI");
    EXPECT_EQ(std::string(settings.countryCode, 2), "FI");
    EXPECT_TRUE(countries->consumeActivated());

    // The binding takes the key away from player 2's fire.
    ASSERT_NO_FATAL_FAILURE(moveTo(100, -145));
    ASSERT_NO_FATAL_FAILURE(tap("k"));
    EXPECT_EQ(settings.key(0, ACTION_FIRE), DIK_K);
    EXPECT_EQ(settings.key(1, ACTION_FIRE), 0);

    ASSERT_NO_FATAL_FAILURE(moveTo(100, -200));
    for (const char* key : {"BackSpace", "BackSpace", "asciitilde", "space", "7"})
        ASSERT_NO_FATAL_FAILURE(tap(key));
    EXPECT_STREQ(name, "Pil 7");
    // Off the field, typing no longer reaches it.
    ASSERT_NO_FATAL_FAILURE(moveTo(-300, -250));
    ASSERT_NO_FATAL_FAILURE(tap("x"));
    EXPECT_STREQ(name, "Pil 7");
    EXPECT_EQ(settings.key(0, ACTION_FIRE), DIK_K);

    ASSERT_NO_FATAL_FAILURE(moveTo(100, -200));
    screen.draw();
    picture = readPixels();
    graphics->swapBuffers();
    save("menu-controls-by-hand.png");
    // The marks moved with the clicks: on "Max", off the music box.
    EXPECT_GE(at(-70, 130).r, 190);
    EXPECT_LT(at(-200, 130).r, 100);
    EXPECT_LT(at(250, 130).r, 100);
}

}  // namespace
