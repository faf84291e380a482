#include <gtest/gtest.h>

#include "support/MenuFixture.h"
#include "widgets/MenuKeyBinding.h"

namespace {

// A binding for player 1's left, with the default bindings in the record.
class MenuKeyBindingTest : public MenuFixture {
protected:
    void SetUp() override {
        MenuFixture::SetUp();
        binding = add(new MenuKeyBinding(0, 0, 0, "Left", "", &settings().key(0, ACTION_LEFT)));
        pointer = Vec3(0, 0, 0);
    }

    HighScoreFile& settings() { return global->_settings; }

    MenuKeyBinding* binding = nullptr;
};

TEST_F(MenuKeyBindingTest, TakesTheNextKeyFromWhicheverControlHeldIt) {
    ASSERT_EQ(settings().key(0, ACTION_LEFT), DIK_LEFT);
    ASSERT_EQ(settings().key(1, ACTION_FIRE), DIK_LSHIFT);
    pressKey(DIK_LSHIFT);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_LSHIFT);
    EXPECT_EQ(settings().key(1, ACTION_FIRE), DIK_NONE);
    pressKey(settings().chatKey);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_T);
    EXPECT_EQ(settings().chatKey, DIK_NONE);
    // The key it holds stays.
    pressKey(DIK_T);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_T);
    EXPECT_FALSE(binding->consumeActivated());
}

TEST_F(MenuKeyBindingTest, JoystickButtonsBindMouseClicksAndEscapeDoNot) {
    pressKey(DIK_ESCAPE);
    clickAt(Vec3(0, 0, 0));
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_LEFT);
    pressKey(DIK_JOYBUTTON0 + 3);
    EXPECT_EQ(settings().key(0, ACTION_LEFT), DIK_JOYBUTTON0 + 3);
}

TEST_F(MenuKeyBindingTest, TwoKeysInOneFrameGiveTheLowerIndex) {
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

// A key index read from a damaged record is held to the key-name table.
TEST_F(MenuKeyBindingTest, BindingsOutsideTheKeyIndicesDrawSafely) {
    for (int32_t key : {-1, 0, int(DIK_SPACE), int(KEY_INDEX_COUNT), INT32_MAX, INT32_MIN}) {
        settings().key(0, ACTION_LEFT) = key;
        binding->render();
    }
}

}  // namespace
