/*
 * Checks the clickable menu items: what triggers them, what they change and which screens they
 * open or close. The tests set the pointer, keys and mouse button through the fixture and advance
 * the menu by a step, then read the result with consumeActivated, which reports an activation once
 * and clears it. A button with a confirmation text opens a message box instead of activating at
 * once, and acts on the answer at a later step.
 */
#include <gtest/gtest.h>

#include "support/FakeBrowser.h"
#include "support/MenuFixture.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuButtonBack.h"
#include "widgets/MenuButtonLink.h"
#include "widgets/MenuCheckBox.h"
#include "widgets/MenuRadioButton.h"

namespace {

using MenuButtonTest = MenuFixture;

// Lies inside an item placed at the origin, since even the narrowest used here is 50 wide.
const Vec3 kOn(10.0f, 0.0f, 0.0f);
// Far enough above the origin to miss a button placed there, for cases where a click or a hot key
// must work without hovering.
const Vec3 kOff(0.0f, 100.0f, 0.0f);

// The sizes of the skin and of the highlight are compared separately, because a button whose
// highlight kept another width would light up beyond its frame.
TEST_F(MenuButtonTest, ButtonsTakeTheButtonFrameTheirWidthAndCaptionPlace) {
    auto* button = add(new MenuButton(0, 0, 0, "B", ""));
    int32_t choice = 0;
    auto* radio = add(new MenuRadioButton(0, 0, 0, "R", "", &choice, 1));
    uint8_t flag = 0;
    auto* box = add(new MenuCheckBox(0, 0, 0, "C", "", &flag));
    const struct {
        MenuItem* item;
        float width;
        float height;
        int location;
    } cases[] = {{button, 256, kButtonHeight, 5},
                 {radio, 50, kButtonHeight, 6},
                 {box, 50, kEditBoxHeight, 4}};
    for (const auto& c : cases) {
        EXPECT_EQ(c.item->skin->width, c.width) << c.item->_caption.c_str();
        EXPECT_EQ(c.item->skin->height, c.height) << c.item->_caption.c_str();
        EXPECT_EQ(c.item->_highlightFrame.skin->width, c.width) << c.item->_caption.c_str();
        EXPECT_EQ(c.item->_captionLocation, c.location) << c.item->_caption.c_str();
    }
}

// One combination of pointer, click, hot key and disabled state, with the expected outcome. The
// name appears in failure messages.
struct TriggerCase {
    const char* name;
    bool bOnButton;
    bool bClick;
    bool bHotKey;
    bool bDisabled;
    bool bActivated;
};

class MenuButtonTriggerTest : public MenuFixture,
                              public ::testing::WithParamInterface<TriggerCase> {};

// The hot key is Return; the pointer is on or off the button.
TEST_P(MenuButtonTriggerTest, ClickOverItOrHotKeyWhileEnabled) {
    const TriggerCase& c = GetParam();
    auto* button = add(new MenuButton(0, 0, 0, "B", ""));
    button->_hotKey = DIK_RETURN;
    button->bDisabled = c.bDisabled;
    pointer = c.bOnButton ? kOn : kOff;
    // One step with nothing pressed, so the button sees the pointer's place first and the press
    // that follows counts as new.
    step();
    if (c.bHotKey)
        step({DIK_RETURN}, c.bClick);
    else
        step({}, c.bClick);
    EXPECT_EQ(button->consumeActivated(), c.bActivated) << c.name;
    // Held down, neither repeats.
    step(c.bHotKey ? std::initializer_list<int>{DIK_RETURN} : std::initializer_list<int>{},
         c.bClick);
    EXPECT_FALSE(button->consumeActivated()) << c.name;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, MenuButtonTriggerTest,
    ::testing::Values(TriggerCase{"click over it", true, true, false, false, true},
                      TriggerCase{"click elsewhere", false, true, false, false, false},
                      TriggerCase{"hover alone", true, false, false, false, false},
                      TriggerCase{"hot key anywhere", false, false, true, false, true},
                      TriggerCase{"disabled click", true, true, false, true, false},
                      TriggerCase{"disabled hot key", false, false, true, true, false},
                      TriggerCase{"disabled both", true, true, true, true, false}));

TEST_F(MenuButtonTest, OtherKeysDoNotCountOtherMouseButtonsDo) {
    // Uses one button for both halves: the space bar must leave it inactive, and then mouse button
    // 2 must still activate it.
    auto* button = add(new MenuButton(0, 0, 0, "B", ""));
    button->_hotKey = DIK_RETURN;
    pressKey(DIK_SPACE, ' ');
    EXPECT_FALSE(button->consumeActivated());
    clickButton = 2;
    clickAt(kOn);
    EXPECT_TRUE(button->consumeActivated());
}

class ConfirmationTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        button = add(new MenuButton(0, 0, 0, "Quit", ""));
        button->_confirmText = "Are you sure?";
    }

    // Clicks the button and returns the box that came up, or null. ASSERT cannot be used in a
    // function that returns a value, so callers check the pointer themselves.
    ContextMessageBox* openBox() {
        clickAt(kOn);
        auto* box = dynamic_cast<ContextMessageBox*>(stack().getTopContext());
        EXPECT_NE(box, nullptr);
        return box;
    }

    MenuButton* button = nullptr;
};

TEST_F(ConfirmationTest, AClickAsksFirstWithYesAndNo) {
    ContextMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    EXPECT_FALSE(button->consumeActivated());
    EXPECT_EQ(box->_text, UString("Are you sure?"));
    EXPECT_EQ(box->_title, UString());
    EXPECT_EQ(box->_caption1, UString(language->getText(TEXT_YES)));
    EXPECT_EQ(box->_caption2, UString(language->getText(TEXT_NO)));
    // The box writes its answer straight into the button through this pointer, so the button has
    // to stay alive while the box is open. -1 means that no answer has been given.
    EXPECT_EQ(box->_result, &button->_confirmResult);
    EXPECT_EQ(button->_confirmResult, -1);
}

TEST_F(ConfirmationTest, YesActivatesOnceAtTheNextTick) {
    ContextMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    box->choose(0);
    // Moved off the button so that the activation can come only from the answer, not from hovering
    // or another click.
    pointer = kOff;
    step();
    EXPECT_TRUE(button->consumeActivated());
    // The answer goes back to -1 once it is used; a value left at 0 would activate the button
    // again at each step.
    EXPECT_EQ(button->_confirmResult, -1);
    step();
    EXPECT_FALSE(button->consumeActivated());
}

TEST_F(ConfirmationTest, NoLeavesTheButtonAlone) {
    ContextMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    box->choose(1);
    // Two steps, so an activation that came one step late would also be noticed.
    step();
    step();
    EXPECT_FALSE(button->consumeActivated());
}

TEST_F(ConfirmationTest, YesGivenBeforeTheButtonWasDisabledStillCounts) {
    ContextMessageBox* box = openBox();
    ASSERT_NE(box, nullptr);
    box->choose(0);
    // Disabled after the answer but before the button has read it. The disabled state blocks new
    // clicks, not a confirmation already given.
    button->bDisabled = true;
    step();
    EXPECT_TRUE(button->consumeActivated());
}

TEST_F(MenuButtonTest, ADisabledButtonOpensNoBox) {
    auto* button = add(new MenuButton(0, 0, 0, "Quit", ""));
    button->_confirmText = "Are you sure?";
    button->bDisabled = true;
    clickAt(kOn);
    EXPECT_EQ(stack().getTopContext(), screen.get());
}

TEST_F(MenuButtonTest, BackFinishesTheTopScreenAndTheStackRemovesIt) {
    auto* back = add(new MenuButtonBack(0, 0, 0, "Back", ""));
    clickAt(kOn);
    EXPECT_TRUE(back->consumeActivated());
    EXPECT_TRUE(screen->bFinished);
    // The click just marks the screen as finished. It stays on top until the stack's next update
    // removes it, so the button is not pulled away while it handles the click.
    EXPECT_EQ(stack().getTopContext(), screen.get());
    stack().update(0.0, 0.0);
    EXPECT_EQ(stack().getTopContext(), nullptr);
}

// A page that a browser took ends the program; one that nothing could open
// (no browser, no desktop opener, or an address that is refused) is named in
// a message box, and the program goes on.
TEST_F(MenuButtonTest, LinkEndsTheProgramOnlyWhenItsPageOpened) {
    const struct {
        const char* address;
        bool bBrowser;
        bool bOpened;
    } table[] = {
        {"http://127.0.0.1/zrk/onlinehelp.php", true, true},
        {"http://127.0.0.1/zrk/onlinehelp.php", false, false},
        {"", true, false},
    };
    for (const auto& c : table) {
        FakeBrowser browser(c.bBrowser);
        // A marker value, so a row where nothing opened can show that the address was left
        // untouched rather than cleared.
        global->_pendingWebAddress = "unchanged";
        // The first row sets this request, and it would otherwise still be set in the rows that
        // must not quit.
        stack().bQuitRequest = false;
        auto* link = add(new MenuButtonLink(0, 0, 0, "Help", ""));
        EXPECT_EQ(link->_webAddress, UString());
        link->_webAddress = c.address;
        clickAt(kOn);
        EXPECT_TRUE(link->consumeActivated());
        EXPECT_EQ(global->_pendingWebAddress, UString(c.bOpened ? c.address : "unchanged"));
        EXPECT_EQ(stack().bQuitRequest, c.bOpened) << c.address;
        auto* box = dynamic_cast<ContextMessageBox*>(stack().getTopContext());
        ASSERT_EQ(box != nullptr, !c.bOpened) << c.address;
        if (box) {
            EXPECT_EQ(box->_title, UString("Help"));
            // The address follows the bar, so the row with an empty address shows just "Failed.|".
            EXPECT_EQ(box->_text, UString("Failed.|") + c.address);
            box->bFinished = true;
        }
        // Removes the finished box, so the next click reaches the menu screen again.
        stack().update(0.0, 0.0);
        EXPECT_EQ(stack().getTopContext(), screen.get());
        // Marks the link for removal at the next step; otherwise the next row would place its link
        // on top of this one.
        link->bDead = true;
        step();
    }
}

TEST_F(MenuButtonTest, RadioButtonsOfAGroupWriteTheirValues) {
    // 7 belongs to neither button, so the group starts with nothing selected and the first click
    // has to write.
    int32_t choice = 7;
    auto* first = add(new MenuRadioButton(-100, 0, 0, "1", "", &choice, 1));
    auto* second = add(new MenuRadioButton(100, 0, 0, "2", "", &choice, 2));
    clickAt(Vec3(-100, 0, 0));
    EXPECT_EQ(choice, 1);
    EXPECT_TRUE(first->consumeActivated());
    clickAt(Vec3(100, 0, 0));
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(second->consumeActivated());
    // Selected already: reported, unchanged.
    clickAt(Vec3(100, 0, 0));
    EXPECT_EQ(choice, 2);
    EXPECT_TRUE(second->consumeActivated());
    EXPECT_FALSE(first->consumeActivated());
    second->bDisabled = true;
    // Set directly, because the click on the disabled button must leave the value at 1 instead of
    // writing 2.
    choice = 1;
    clickAt(Vec3(100, 0, 0));
    EXPECT_EQ(choice, 1);
    // Draws one selected and one disabled button, so both drawing paths run; the picture itself is
    // not compared.
    first->render();
    second->render();
}

TEST_F(MenuButtonTest, CheckBoxFlipsAtEveryClickWhileEnabled) {
    uint8_t flag = 0;
    auto* box = add(new MenuCheckBox(0, 0, 0, "Music", "", &flag));
    box->_hotKey = DIK_M;
    clickAt(kOn);
    EXPECT_EQ(flag, 1);
    EXPECT_TRUE(box->consumeActivated());
    // Off the box, so the hot key alone has to flip the flag.
    pointer = kOff;
    pressKey(DIK_M, 'm');
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(box->consumeActivated());
    // Any byte but 0 is set; a flip clears it.
    flag = 2;
    clickAt(kOn);
    EXPECT_EQ(flag, 0);
    EXPECT_TRUE(box->consumeActivated());
    box->bDisabled = true;
    clickAt(kOn);
    pressKey(DIK_M, 'm');
    EXPECT_EQ(flag, 0);
    EXPECT_FALSE(box->consumeActivated());
    box->render();
}

}  // namespace
