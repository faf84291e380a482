/*
 * Checks the widget that lets a player assign a key by hovering over it and pressing one. The
 * widget writes straight into the key entry of the settings record whose address it was given, and
 * clears any other control that held the same key. The tests therefore press keys through the
 * fixture and read the record, not the widget. The last test writes bad indices into the record
 * and looks at the name drawn.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/MenuFixture.h"
#include "widgets/MenuKeyBinding.h"

namespace {

// A binding for player 1's left, with the default bindings in the record.
class MenuKeyBindingTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        // key() returns a reference, so the binding points at the live entry and sees values that
        // a test assigns to it later.
        binding = add(new MenuKeyBinding(0, 0, 0, "Left", "", &settings().key(0, ACTION_LEFT)));
        pointer = Vec3(0, 0, 0);
    }

    HighScoreFile& settings() { return global->_settings; }

    MenuKeyBinding* binding = nullptr;
};

TEST_F(MenuKeyBindingTest, TakesTheNextKeyFromWhicheverControlHeldIt) {
    ASSERT_EQ(settings().key(0, ACTION_LEFT), DIK_LEFT);
    ASSERT_EQ(settings().key(1, ACTION_FIRE), DIK_LSHIFT);
    // Left shift belongs to the other player's fire by default, so taking it must leave that
    // control with no key.
    pressKey(DIK_LSHIFT);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_LSHIFT);
    EXPECT_EQ(settings().key(1, ACTION_FIRE), DIK_NONE);
    pressKey(settings().chatKey);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_T);
    EXPECT_EQ(settings().chatKey, DIK_NONE);
    // The key it holds stays.
    pressKey(DIK_T);
    // Clearing the key's former holder must not hit the binding itself, or pressing its own key
    // would unbind it.
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_T);
    EXPECT_FALSE(binding->consumeActivated());
}

TEST_F(MenuKeyBindingTest, JoystickButtonsBindMouseClicksAndEscapeDoNot) {
    pressKey(DIK_ESCAPE);
    clickAt(Vec3(0, 0, 0));
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_LEFT);
    // Joystick buttons share one index range with the keys, so a button is stored in the same
    // entry as a plain index.
    pressKey(DIK_JOYBUTTON0 + 3);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_JOYBUTTON0 + 3);
}

TEST_F(MenuKeyBindingTest, TwoKeysInOneFrameGiveTheLowerIndex) {
    // Q has the lower index, 16 against 44 for Z, and is listed second, so the order in the list
    // does not decide.
    step({DIK_Z, DIK_Q});
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_Q);
}

TEST_F(MenuKeyBindingTest, OnlyAHoveredEnabledBindingListens) {
    pointer = Vec3(0, 100, 0);
    pressKey(DIK_Q);
    pointer = Vec3(0, 0, 0);
    binding->bDisabled = true;
    pressKey(DIK_Q);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_LEFT);
    EXPECT_EQ(settings().key(1, ACTION_UP), DIK_W);
}

// A key index read from a damaged record is held to the key-name table: it
// shows the name of the nearer end of the table, centred on the frame.
TEST_F(MenuKeyBindingTest, BindingsOutsideTheKeyIndicesShowTheNearestKeysName) {
    const int last = KEY_INDEX_COUNT - 1;
    const struct {
        int32_t key;
        int shown;
    } cases[] = {{-1, 0},
                 {0, 0},
                 {int32_t(DIK_SPACE), int(DIK_SPACE)},
                 {last, last},
                 {int32_t(KEY_INDEX_COUNT), last},
                 {INT32_MAX, last},
                 {INT32_MIN, 0}};
    // Three distinct names are set here so that the text drawn tells which table entry was used,
    // whatever names the platform gives.
    input()._keyNames[0] = "First";
    input()._keyNames[DIK_SPACE] = "Space";
    input()._keyNames[last] = "Last key";
    binding->bShadow = false;
    // With neither caption nor shadow the key's name is the only text left to draw.
    binding->_caption = "";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.key);
        const std::string name = input()._keyNames[c.shown].str();
        // Assigning to the record goes round the key handling, which is how an index outside the
        // table gets in.
        settings().key(0, ACTION_LEFT) = c.key;
        drawn.clear();
        binding->render();
        const std::vector<DrawnText> texts = drawnTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, name);
        int width = 0;
        int height = 0;
        medium->measureText(name, width, height);
        EXPECT_EQ(texts[0].left, -float(width / 2));
    }
}

}  // namespace
