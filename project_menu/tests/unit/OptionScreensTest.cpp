/*
 * Operates the controls of the option and help screens at fixed points and checks what they leave
 * in the settings, in the engine and on the screen stack. Most edits are checked by comparing the
 * raw bytes of the settings record before and after each action, so a control that writes into a
 * neighbouring field is noticed too. Whether a screen has applied its settings is seen through a
 * mark placed in the input's mouse speed. A plain context under the screens shows when the last of
 * them has closed.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "input/KeyIndex.h"
#include "screens/ContextHelp.h"
#include "screens/ContextNetWizard.h"
#include "screens/ContextOptions.h"
#include "screens/ContextOptionsControls.h"
#include "screens/ContextOptionsControls2.h"
#include "screens/ContextOptionsGameplay.h"
#include "screens/ContextOptionsGraphics.h"
#include "screens/ContextOptionsSound.h"
#include "support/FakeBrowser.h"
#include "support/ScreenFixture.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuItem.h"
#include "widgets/MenuTextChoice.h"

namespace {

// Half widths of the controls' frames: the default, the bound rows and the
// panel's choices. A slider steps when clicked 24 units inside an end.
constexpr float kDefaultHalf = 128.0f;
constexpr float kRowHalf = 96.0f;
constexpr float kPanelHalf = 80.0f;
constexpr float kArrowInset = 24.0f;
// A key that no binding holds by default.
constexpr int kFreeKey = DIK_K;

// One control of a page: where to act on it, how, and the settings record's
// bytes it edits.
struct Control {
    const char* name;
    Vec3 at;
    // 0: a click at the point; otherwise the key pressed with the pointer
    // resting there.
    int key;
    // Counted from the start of HighScoreRecord, the same origin as the bytes that record()
    // returns.
    size_t offset;
    size_t size;
};

// For a slider centred at x = 254 with a half width of 96 this gives 254 + 96 - 24 = 326.
Vec3 rightArrow(float x, float y, float half) {
    return Vec3(x + half - kArrowInset, y, 0.0f);
}

// For a slider centred at x = -200 with a half width of 128 this gives -200 - 128 + 24 = -304.
Vec3 leftArrow(float x, float y, float half) {
    return Vec3(x - half + kArrowInset, y, 0.0f);
}

class OptionScreensTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        // The stack deletes it with the application object, before the engine.
        base = new Context();
        base->bDeleteWhenFinished = true;
        stack().pushContext(base);
        frame();
    }

    HighScoreFile& settings() { return global->_settings; }
    // The cast to HighScoreRecord comes before the one to bytes, so that index 0 is the record's
    // first byte wherever the record lies within HighScoreFile. The result is a copy and keeps its
    // values when a control edits the settings afterwards.
    std::vector<uint8_t> record() {
        const auto* bytes =
            reinterpret_cast<const uint8_t*>(static_cast<const HighScoreRecord*>(&settings()));
        return std::vector<uint8_t>(bytes, bytes + sizeof(HighScoreRecord));
    }

    void act(const Control& control) {
        if (control.key == 0) {
            clickAt(control.at);
            return;
        }
        // The pointer has to rest on the control for a frame before the key is pressed, so that
        // the key reaches this control.
        pointer = control.at;
        frame();
        pressKey(control.key);
    }

    // Every control changes bytes of its own field and nothing else.
    void expectEachWritesItsField(const std::vector<Control>& controls) {
        for (const Control& control : controls) {
            // Taken anew for each control, so that the edits of earlier ones are not counted
            // against it.
            const std::vector<uint8_t> before = record();
            act(control);
            const std::vector<uint8_t> after = record();
            bool changed = false;
            for (size_t i = 0; i < before.size(); ++i) {
                if (before[i] == after[i]) continue;
                changed = true;
                // With offset 680 and size 4 the bytes 680 to 683 may change. The check does not
                // stop the loop, so all stray bytes of a control are listed at once.
                EXPECT_TRUE(i >= control.offset && i < control.offset + control.size)
                    << control.name << " changed byte " << i;
            }
            // Also catches a click that misses its control, a slider already at the end it is
            // moved towards, and a key that the row already holds.
            EXPECT_TRUE(changed) << control.name << " changed nothing";
        }
    }

    // applySettings is seen through the pointer speed it sets.
    void markUnapplied() { input()._mouseSensitivity = -1.0; }
    // The mark of -1 only has to differ from the speed that applySettings writes over it; the one
    // checked below is 1.25.
    bool applied() { return input()._mouseSensitivity != -1.0; }

    Context* base = nullptr;
};

TEST_F(OptionScreensTest, OptionsMenuOpensEachScreenAndComesBackToIt) {
    // The cast's result turns into a bool: a null pointer, for a screen of another type, becomes
    // false.
    const std::vector<std::pair<Vec3, std::function<bool(Context*)>>> buttons = {
        {{0, 100, 0}, [](Context* c) { return dynamic_cast<ContextOptionsGameplay*>(c); }},
        {{0, 50, 0}, [](Context* c) { return dynamic_cast<ContextOptionsControls*>(c); }},
        {{0, 0, 0}, [](Context* c) { return dynamic_cast<ContextOptionsGraphics*>(c); }},
        {{0, -50, 0}, [](Context* c) { return dynamic_cast<ContextOptionsSound*>(c); }},
        {{0, -100, 0}, [](Context* c) { return dynamic_cast<ContextNetWizard*>(c); }},
        {{0, -250, 0}, [](Context* c) { return dynamic_cast<ContextHelp*>(c); }},
    };
    auto* options = openScreen<ContextOptions>();
    for (size_t i = 0; i < buttons.size(); ++i) {
        clickAt(buttons[i].first);
        Context* opened = top();
        EXPECT_TRUE(buttons[i].second(opened)) << "button " << i;
        pressKey(DIK_ESCAPE);
        // Compared by address, so the menu has to be the same object as before and not a fresh
        // one.
        EXPECT_EQ(top(), options) << "button " << i;
    }
    // Back leaves the options menu itself.
    clickAt(Vec3(-300, -250, 0));
    EXPECT_EQ(top(), base);
}

TEST_F(OptionScreensTest, LanguageButtonOnlyInSeveralLanguagesAndChangesNothingButTheChoice) {
    engine().defaultLanguage = 2;
    // Set before the screen opens, since the language button is made or left out at that time; the
    // second half therefore opens a new screen.
    engine().bMultilanguage = false;
    auto* single = openScreen<ContextOptions>();
    EXPECT_EQ(single->_languageButton, nullptr);
    clickAt(Vec3(0, -150, 0));
    EXPECT_EQ(top(), single);
    EXPECT_EQ(engine().defaultLanguage, 2);
    pressKey(DIK_ESCAPE);

    engine().bMultilanguage = true;
    auto* several = openScreen<ContextOptions>();
    ASSERT_NE(several->_languageButton, nullptr);
    clickAt(Vec3(0, -150, 0));
    // The click turns the stored choice from 2 into -1, while the running language, checked
    // further down, stays English until a restart.
    EXPECT_EQ(engine().defaultLanguage, -1);
    auto* box = dynamic_cast<ContextMessageBox*>(top());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->_text, UString("Please restart the game|and select your new language."));
    EXPECT_EQ(box->_button2, nullptr);
    EXPECT_EQ(language->currentLanguage, ENGLISH);
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), several);
}

TEST_F(OptionScreensTest, ControlsScreensWriteEachBindingAndMouseSetting) {
    openScreen<ContextOptionsControls>();
    // Bindings lie in pairs of four bytes, player 1 before player 2: left is at 768 and 772, up at
    // 784 and 788. The second table below therefore uses the offsets of the first plus 4. The rows
    // all get different keys, none of which may be the row's present one.
    expectEachWritesItsField({
        {"player 1 up", {-254, 150, 0}, kFreeKey, 784, 4},
        {"player 1 down", {-254, 100, 0}, DIK_F1, 792, 4},
        {"player 1 left", {-254, 50, 0}, DIK_F2, 768, 4},
        {"player 1 right", {-254, 0, 0}, DIK_F3, 776, 4},
        {"player 1 fire", {-254, -50, 0}, DIK_F4, 800, 4},
        {"player 1 missile", {-254, -100, 0}, DIK_F5, 808, 4},
        {"chat", {254, 150, 0}, DIK_F6, 816, 4},
        {"swap buttons", {183, -150, 0}, 0, 686, 1},
        // Last: the pointer's speed changes with it.
        {"sensitivity", rightArrow(254, -50, kRowHalf), 0, 680, 4},
    });
    clickAt(Vec3(254, -250, 0));
    ASSERT_NE(dynamic_cast<ContextOptionsControls2*>(top()), nullptr);
    expectEachWritesItsField({
        {"player 2 up", {0, 150, 0}, DIK_F7, 788, 4},
        {"player 2 down", {0, 100, 0}, DIK_F8, 796, 4},
        {"player 2 left", {0, 50, 0}, DIK_F9, 772, 4},
        {"player 2 right", {0, 0, 0}, DIK_F10, 780, 4},
        {"player 2 fire", {0, -50, 0}, DIK_J, 804, 4},
        {"player 2 missile", {0, -100, 0}, DIK_L, 812, 4},
    });
}

TEST_F(OptionScreensTest, FixedKeyRowsShowTheirHintAndIgnoreClicks) {
    auto* controls = openScreen<ContextOptionsControls>();
    const std::vector<uint8_t> before = record();
    // These two rows stand below the chat row in the same column. A row that took bindings would
    // store the key pressed after the click.
    for (float y : {100.0f, 50.0f}) {
        clickAt(Vec3(254, y, 0));
        pressKey(kFreeKey);
        EXPECT_EQ(top(), controls);
    }
    EXPECT_EQ(record(), before);
}

TEST_F(OptionScreensTest, ControlsApplyOnlyWhenThePlayerOneScreenCloses) {
    openScreen<ContextOptionsControls>();
    markUnapplied();
    // Opens the player-2 screen over this one and closes it again, which must leave the mark in
    // place.
    clickAt(Vec3(254, -250, 0));
    pressKey(DIK_ESCAPE);
    EXPECT_FALSE(applied()) << "the player-2 screen applies nothing";
    clickAt(rightArrow(254, -50, kRowHalf));
    EXPECT_FALSE(applied()) << "a control applies nothing";
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), base);
    // Checks the speed itself, 1.25, and not just that the mark is gone, so that closing has to
    // apply the slider's setting.
    EXPECT_DOUBLE_EQ(input()._mouseSensitivity, 3 * 0.25 + 0.5);
}

TEST_F(OptionScreensTest, GameplayGraphicsAndSoundControlsWriteTheirFields) {
    openScreen<ContextOptionsGameplay>();
    expectEachWritesItsField({
        {"in-game help", {0, 0, 0}, 0, 685, 1},
        {"allow cheats", {0, -50, 0}, 0, 684, 1},
    });
    pressKey(DIK_ESCAPE);
    openScreen<ContextOptionsGraphics>();
    // The detail slider is stepped down and the two panel choices up; a step with no room left
    // would be reported as no change.
    expectEachWritesItsField({
        {"detail", leftArrow(-200, 0, kDefaultHalf), 0, 648, 4},
        {"video mode", rightArrow(280, 110, kPanelHalf), 0, 652, 4},
        {"maximum fps", rightArrow(280, 60, kPanelHalf), 0, 656, 4},
        {"full screen", {225, 10, 0}, 0, 660, 1},
        {"v-sync", {225, -40, 0}, 0, 662, 1},
        {"bilinear filter", {225, -90, 0}, 0, 661, 1},
        {"show fps", {225, -140, 0}, 0, 663, 1},
    });
    pressKey(DIK_ESCAPE);
    openScreen<ContextOptionsSound>();
    expectEachWritesItsField({
        {"audio quality", rightArrow(64, 100, kDefaultHalf), 0, 664, 4},
        {"sound volume", leftArrow(64, 50, kDefaultHalf), 0, 668, 4},
        {"music volume", rightArrow(64, 0, kDefaultHalf), 0, 672, 4},
        {"in-game music", {-39, -50, 0}, 0, 676, 1},
    });
}

// A language whose captions are longer than the graphics panel leaves room
// for: the controls move right within the panel and the panel grows left,
// so that every caption stays inside the panel's frame.
TEST_F(OptionScreensTest, GraphicsPanelHoldsCaptionsLongerThanItsRoom) {
    // The first pass uses the usual glyph width, where the panel keeps its normal size; the second
    // uses wider glyphs that lengthen the captions.
    for (int glyphWidth : {kGlyphWidth, 20}) {
        auto wide = std::make_unique<FontQuad>();
        wide->addSourceTexture(textures->add(formatString("wide%d", glyphWidth).c_str(), glyphWidth,
                                             kMediumHeight, 94),
                               33);
        wide->bUseStringCache = 0;
        // In place before the screen opens, so that its layout is worked out with this font.
        global->_fontMedium = wide.get();
        auto* screen = openScreen<ContextOptionsGraphics>();
        const FramePanel* panel = nullptr;
        std::vector<const MenuItem*> inside;
        // An item counts only after the panel has been met, so the walk relies on the panel
        // standing before its controls in the child list. The limit of y = -200 leaves out items
        // at the bottom of the screen. Six must remain: video mode, maximum fps and four switches.
        for (BasicLink* node = screen->_firstChild; node; node = node->_next) {
            const auto* object = static_cast<JexBase*>(node);
            if (auto* found = dynamic_cast<const FramePanel*>(object)) panel = found;
            auto* item = dynamic_cast<const MenuItem*>(object);
            if (item && panel && item->position.y > -200.0f) inside.push_back(item);
        }
        ASSERT_NE(panel, nullptr);
        ASSERT_EQ(inside.size(), 6u);
        const float left = panel->position.x - panel->skin->width / 2;
        const float right = panel->position.x + panel->skin->width / 2;
        // The right edge is the same for both fonts and only the left one may move. At its normal
        // size the panel runs from 8 to 392, which is 384 units.
        EXPECT_FLOAT_EQ(right, 392.0f) << glyphWidth;
        if (glyphWidth == kGlyphWidth) {
            EXPECT_FLOAT_EQ(left, 8.0f);
        }
        for (const MenuItem* item : inside) {
            int width = 0, height = 0;
            wide->measureText(item->_caption, width, height);
            const float frameLeft = item->position.x - item->skin->width / 2;
            // The caption ends 5 units before its control's frame and must start at least 20 units
            // inside the panel, with half a unit allowed for rounding. With the panel's left edge
            // at 8 it may start at 27.5 or later.
            EXPECT_GE(frameLeft - 5.0f - float(width), left + 20.0f - 0.5f)
                << item->_caption.c_str() << " " << glyphWidth;
            // With the right edge at 392 the control's frame may reach 380.5 at most.
            EXPECT_LE(item->position.x + item->skin->width / 2, right - 12.0f + 0.5f)
                << item->_caption.c_str() << " " << glyphWidth;
        }
        pressKey(DIK_ESCAPE);
        // The wide font is destroyed at the end of this pass, so the screen using it is closed
        // first and the fixture's own font is put back.
        global->_fontMedium = medium.get();
    }
}

// The gameplay screen has nothing to apply; the others apply once they go,
// never while merely covered.
TEST_F(OptionScreensTest, GraphicsAndSoundApplyWhenTheyClose) {
    // The flag tells whether closing the page is expected to apply the settings.
    const std::vector<std::pair<std::function<Context*()>, bool>> pages = {
        {[this] { return openScreen<ContextOptionsGameplay>(); }, false},
        {[this] { return openScreen<ContextOptionsGraphics>(); }, true},
        {[this] { return openScreen<ContextOptionsSound>(); }, true},
    };
    for (size_t i = 0; i < pages.size(); ++i) {
        pages[i].first();
        // Marked after opening, so that nothing done while the page opens counts as applying.
        markUnapplied();
        stack().pushContext(new ContextHelp());
        frame();
        // The first Escape closes the help screen and uncovers the page; the second closes the
        // page itself.
        pressKey(DIK_ESCAPE);
        EXPECT_FALSE(applied()) << "page " << i << " applied when covered";
        pressKey(DIK_ESCAPE);
        EXPECT_EQ(top(), base);
        EXPECT_EQ(applied(), pages[i].second) << "page " << i;
    }
}

TEST_F(OptionScreensTest, LowestVideoModeNeedsTheDebugLockOpen) {
    for (bool bLocked : {true, false}) {
        engine().bDebugLocked = bLocked;
        settings().videoMode = 2;
        openScreen<ContextOptionsGraphics>();
        // Four clicks are more than the two steps from mode 2 to mode 0, so the choice also has to
        // stop at its lowest mode: 1 while locked, 0 when open.
        for (int i = 0; i < 4; ++i) clickAt(leftArrow(280, 110, kPanelHalf));
        EXPECT_EQ(settings().videoMode, bLocked ? 1 : 0);
        pressKey(DIK_ESCAPE);
    }
}

TEST_F(OptionScreensTest, HelpLinksEndTheProgramWithTheirPage) {
    FakeBrowser browser;
    // The temporary stream closes at the end of this statement, so the page is on the disk before
    // its link is clicked.
    std::ofstream("readme.htm") << "<html></html>\n";
    const std::vector<std::pair<Vec3, const char*>> links = {
        {{0, 50, 0}, "./readme.htm"},
        {{0, 0, 0}, "http://127.0.0.1/zrk/onlinehelp.php"},
    };
    for (const auto& [at, address] : links) {
        // Reset for each link, or the request left by the first would let the second pass without
        // doing anything.
        stack().bQuitRequest = false;
        openScreen<ContextHelp>();
        clickAt(at);
        EXPECT_TRUE(stack().bQuitRequest) << address;
        // The link leaves its address in the global object along with the request to quit.
        EXPECT_EQ(global->_pendingWebAddress, UString(address));
        pressKey(DIK_ESCAPE);
    }
    openScreen<ContextHelp>();
    clickAt(Vec3(-300, -250, 0));
    EXPECT_EQ(top(), base);
}

}  // namespace
