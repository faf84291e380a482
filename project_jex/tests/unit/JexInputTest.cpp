/*
 * Feeds SDL events to the input object and checks what it reports after an update. Events only
 * change pending tables and collect typed characters; update then turns them into the state of one
 * frame, so a test sends its events first, calls update and reads afterwards. The first part
 * covers key numbers, modifiers, repeats and typed text, the rest the joystick and the mouse. The
 * tracking flags decide whether pending state reaches the frame tables at all.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/EngineFixture.h"

namespace {

struct KeyCase {
    SDLKey sym;
    int key;
};

class KeyNumberingTest : public EngineFixture, public ::testing::WithParamInterface<KeyCase> {};

// The key is never released, yet the second update reports no new press: a press counts as new
// only in the frame where it first shows.
TEST_P(KeyNumberingTest, SdlKeyBecomesItsKeyIndexForOneFrame) {
    const KeyCase& c = GetParam();
    press(c.sym);
    input().update();
    // Starts at 1 because index 0 stands for no key. SDL keys without an index expect 0, so for
    // them the loop demands that every entry is clear.
    for (int k = 1; k < KEY_INDEX_COUNT; ++k) EXPECT_EQ(input()._keys[k], k == c.key) << k;
    EXPECT_EQ(input().getNewKeyPress(), c.key);
    input().update();
    EXPECT_EQ(input().getNewKeyPress(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Table, KeyNumberingTest,
    ::testing::Values(
        KeyCase{SDLK_a, 30}, KeyCase{SDLK_z, 44}, KeyCase{SDLK_q, 16}, KeyCase{SDLK_0, 11},
        KeyCase{SDLK_1, 2}, KeyCase{SDLK_9, 10}, KeyCase{SDLK_F1, 59}, KeyCase{SDLK_F10, 68},
        KeyCase{SDLK_F11, 87}, KeyCase{SDLK_F15, 102}, KeyCase{SDLK_KP0, 82}, KeyCase{SDLK_KP7, 71},
        KeyCase{SDLK_BACKQUOTE, 41}, KeyCase{SDLK_LSHIFT, 42}, KeyCase{SDLK_RCTRL, 157},
        KeyCase{SDLK_RALT, 184}, KeyCase{SDLK_MODE, 184}, KeyCase{SDLK_LMETA, 56},
        KeyCase{SDLK_UP, 200}, KeyCase{SDLK_PAGEUP, 201}, KeyCase{SDLK_PAGEDOWN, 209},
        KeyCase{SDLK_RSUPER, 221}, KeyCase{SDLK_LSUPER, 219}, KeyCase{SDLK_KP_ENTER, 156},
        KeyCase{SDLK_KP_DIVIDE, 181}, KeyCase{SDLK_BREAK, 197}, KeyCase{SDLK_PRINT, 183},
        KeyCase{SDLK_QUESTION, 53}, KeyCase{SDLK_UNDERSCORE, 12}, KeyCase{SDLK_COLON, 39},
        KeyCase{static_cast<SDLKey>('%'), 0}, KeyCase{SDLK_WORLD_0, 0}));

struct ModifierCase {
    std::vector<SDLKey> held;
    int expected;
};

class ModifierTest : public EngineFixture, public ::testing::WithParamInterface<ModifierCase> {};

// The code describes the combination and is not a bit mask: Shift is 1, Ctrl 2, Alt 3, Ctrl with
// Alt 4, Ctrl with Shift 5 and Shift with Alt 6. Ctrl with Alt wins over an added Shift, and left
// and right keys count alike.
TEST_P(ModifierTest, ModifierCodeFollowsTheHeldKeys) {
    for (SDLKey sym : GetParam().held) press(sym);
    input().update();
    EXPECT_EQ(input()._modifierState, GetParam().expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, ModifierTest,
    ::testing::Values(ModifierCase{{}, 0}, ModifierCase{{SDLK_a}, 0},
                      ModifierCase{{SDLK_LSHIFT}, 1}, ModifierCase{{SDLK_RSHIFT}, 1},
                      ModifierCase{{SDLK_LCTRL}, 2}, ModifierCase{{SDLK_RCTRL}, 2},
                      ModifierCase{{SDLK_LALT}, 3}, ModifierCase{{SDLK_RALT}, 3},
                      ModifierCase{{SDLK_LCTRL, SDLK_RALT}, 4},
                      ModifierCase{{SDLK_LCTRL, SDLK_LALT, SDLK_LSHIFT}, 4},
                      ModifierCase{{SDLK_RCTRL, SDLK_LSHIFT}, 5},
                      ModifierCase{{SDLK_RSHIFT, SDLK_LALT}, 6}));

TEST_F(EngineFixture, ModifierFollowsReleases) {
    press(SDLK_LCTRL);
    press(SDLK_LALT);
    input().update();
    release(SDLK_LALT);
    input().update();
    EXPECT_EQ(input()._modifierState, MODIFIER_CTRL);
}

TEST_F(EngineFixture, HeldKeyRepeatsAfterTheDelayThenAtTheRate) {
    input()._repeatDelay = 0.25;
    input()._repeatRate = 0.125;
    // At this length the delay of 0.25 lasts four frames and the rate of 0.125, which is an
    // interval and not a frequency, two. The key therefore reports in frames 0, 4, 6 and 8. These
    // fractions are exact in binary, so no rounding moves a repeat by a frame.
    setFrameLength(0.0625);
    press(SDLK_x);
    std::vector<int> reported;
    for (int frame = 0; frame < 9; ++frame) {
        input().update();
        reported.push_back(input().getRepeatedKeyPress());
    }
    EXPECT_EQ(reported, (std::vector<int>{45, 0, 0, 0, 45, 0, 45, 0, 45}));
    release(SDLK_x);
    input().update();
    input().update();
    EXPECT_EQ(input().getRepeatedKeyPress(), 0);
}

TEST_F(EngineFixture, ANewPressRestartsTheRepeatDelay) {
    input()._repeatDelay = 0.25;
    input()._repeatRate = 0.125;
    setFrameLength(0.0625);
    press(SDLK_x);
    for (int frame = 0; frame < 3; ++frame) {
        input().update();
        input().getRepeatedKeyPress();
    }
    // The held x would have repeated in the first frame after this one. The new key takes over the
    // repeat instead, reports at once and then waits its own four frames.
    press(SDLK_y);
    input().update();
    EXPECT_EQ(input().getRepeatedKeyPress(), 21);
    std::vector<int> reported;
    for (int frame = 0; frame < 4; ++frame) {
        input().update();
        reported.push_back(input().getRepeatedKeyPress());
    }
    EXPECT_EQ(reported, (std::vector<int>{0, 0, 0, 21}));
}

// Only one key at a time owns a typed character, namely the last one whose press brought one.
// Asking for any other key gives 0.
TEST_F(EngineFixture, TypedCharacterBelongsToTheLastKeyWithOne) {
    press(SDLK_a, 'a');
    input().update();
    EXPECT_EQ(input().getKeyAscii(input().getNewKeyPress()), 'a');
    // Two keys in one frame: the lower index is the new press, the character
    // came with the other key.
    press(SDLK_2, '2');
    press(SDLK_z, 'z');
    input().update();
    EXPECT_EQ(input().getNewKeyPress(), DIK_2);
    EXPECT_EQ(input().getKeyAscii(DIK_2), 0);
    EXPECT_EQ(input().getKeyAscii(DIK_Z), 'z');
}

TEST_F(EngineFixture, BackspaceIsEightAndHighCharactersAreNotTyped) {
    // The backspace press arrives with character 127 and is reported as 8. The character 0xE9 lies
    // above ASCII and is dropped, so the press of e does not become the last key with a character
    // either.
    press(SDLK_BACKSPACE, 127);
    input().update();
    EXPECT_EQ(input().getKeyAscii(DIK_BACK), 8);
    press(SDLK_e, 0xE9);
    input().update();
    EXPECT_EQ(input().getKeyAscii(DIK_E), 0);
    EXPECT_EQ(input()._lastKey, DIK_BACK);
    press(SDLK_RETURN, '\r');
    input().update();
    EXPECT_EQ(input().getKeyAscii(DIK_RETURN), 13);
}

TEST_F(EngineFixture, KeyPressedAndReleasedBetweenFramesLeavesNoTrace) {
    press(SDLK_q);
    release(SDLK_q);
    // The tables take over what is held at the moment of the update, so the release has already
    // cancelled the press.
    input().update();
    EXPECT_EQ(input().getNewKeyPress(), 0);
}

// Fast typing: presses released within the frame, several presses in one
// frame and Shift with a letter all reach the typed text, in order.
TEST_F(EngineFixture, EveryTypedCharacterOfAFrameIsKeptInOrder) {
    press(SDLK_a, 'a');
    release(SDLK_a);
    press(SDLK_LSHIFT);
    press(SDLK_n, 'N');
    release(SDLK_LSHIFT);
    press(SDLK_n, 'n');
    press(SDLK_BACKSPACE, 127);
    press(SDLK_e, 0xE9);
    press(SDLK_RETURN, '\r');
    input().update();
    // Shift brings no character, 127 becomes a backspace and 0xE9 is left out, so nine events give
    // five characters.
    EXPECT_STREQ(input().typedText(), "aNn\b\r");
    // The key tables still see only what is held at the frame's end.
    EXPECT_EQ(input()._keys[DIK_A], 0);
    EXPECT_EQ(input()._keys[DIK_N], 1);
    // The text belongs to a single frame, and an update without new presses empties it.
    input().update();
    EXPECT_STREQ(input().typedText(), "");
}

TEST_F(EngineFixture, TypedTextKeepsTheFirstCharactersOfAnOverlongFrame) {
    // Ten presses more than the buffer takes. The surplus is dropped and does not spill into the
    // next frame, which holds only the y.
    for (int i = 0; i < JexInput::MAX_TYPED + 10; ++i) press(SDLK_x, 'x');
    input().update();
    EXPECT_EQ(std::string(input().typedText()), std::string(JexInput::MAX_TYPED, 'x'));
    press(SDLK_y, 'y');
    input().update();
    EXPECT_STREQ(input().typedText(), "y");
}

TEST_F(EngineFixture, UntrackedKeyboardNeverChangesTheKeyTables) {
    // Events are still recorded in the pending table while tracking is off, but update does not
    // pass them on. Key table, modifier code and typed text all stay empty.
    input().bTrackKeyboard = 0;
    press(SDLK_LSHIFT);
    input().update();
    EXPECT_EQ(input()._keys[DIK_LSHIFT], 0);
    EXPECT_EQ(input()._pendingKeys[DIK_LSHIFT], 1);
    EXPECT_EQ(input()._modifierState, 0);
    press(SDLK_a, 'a');
    input().update();
    EXPECT_STREQ(input().typedText(), "");
}

TEST_F(EngineFixture, JoystickAxesUseTheDeadZone) {
    input().bTrackJoystick = 1;
    // Runs an update after each motion, so every check below sees the axis position just sent.
    auto axis = [this](Uint8 number, Sint16 value) {
        SDL_Event event{};
        event.type = SDL_JOYAXISMOTION;
        event.jaxis.axis = number;
        event.jaxis.value = value;
        input().handleEvent(event);
        input().update();
    };
    // 0.2 of full deflection is still centred.
    axis(0, static_cast<Sint16>(0.2 * 32768));
    EXPECT_FALSE(input()._keys[DIK_JOYRIGHT]);
    axis(0, 32767);
    EXPECT_TRUE(input()._keys[DIK_JOYRIGHT]);
    // A jump to the other side without passing the centre leaves both down.
    axis(0, -32768);
    EXPECT_TRUE(input()._keys[DIK_JOYLEFT]);
    EXPECT_TRUE(input()._keys[DIK_JOYRIGHT]);
    axis(0, 0);
    EXPECT_FALSE(input()._keys[DIK_JOYLEFT] || input()._keys[DIK_JOYRIGHT]);
    axis(1, -20000);
    EXPECT_TRUE(input()._keys[DIK_JOYUP]);
    // Only axes 0 and 1 steer. A strong deflection of a third axis must not press a direction key.
    axis(2, 30000);
    EXPECT_FALSE(input()._keys[DIK_JOYDOWN]);
}

TEST_F(EngineFixture, JoystickButtonsFollowTheirKeys) {
    input().bTrackJoystick = 1;
    SDL_Event event{};
    event.type = SDL_JOYBUTTONDOWN;
    // Buttons 0 and 31 land at DIK_JOYBUTTON0 plus their number. Button 32 must not run on and
    // switch on DIK_MOUSEUP.
    for (Uint8 button : {0, 31, 32}) {
        event.jbutton.button = button;
        input().handleEvent(event);
    }
    input().update();
    EXPECT_TRUE(input()._keys[DIK_JOYBUTTON0]);
    EXPECT_TRUE(input()._keys[DIK_JOYBUTTON0 + 31]);
    EXPECT_FALSE(input()._keys[DIK_MOUSEUP]);
}

TEST_F(EngineFixture, GrabbedMouseAdvancesButtonsAndScaledWheel) {
    input().bTrackMouse = 1;
    input().bMouseGrabbed = 1;
    input().bSwapMouseButtons = 1;
    input()._mouseSensitivity = 1.5;
    engine().hardwareMouseScaling = 2.0;
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    for (Uint8 button : {SDL_BUTTON_LEFT, SDL_BUTTON_WHEELUP}) {
        event.button.button = button;
        input().handleEvent(event);
    }
    input().update();
    // A physical left press shows as the right button when swapped.
    EXPECT_EQ(input()._mouseButtons[0], 0);
    EXPECT_EQ(input()._mouseButtons[1], 1);
    EXPECT_TRUE(input().isMouseClicked());
    // One wheel step counts 120, times the sensitivity of 1.5 and the scaling of 2.0, which gives
    // 360. The position adds up over the frames, while the delta falls back to 0 in the next one.
    EXPECT_FLOAT_EQ(input()._mouseDelta.z, 360.0f);
    EXPECT_FLOAT_EQ(input()._mousePos.z, 360.0f);
    // The button is still held, but a click is reported only in the frame of the press.
    input().update();
    EXPECT_FALSE(input().isMouseClicked());
    EXPECT_FLOAT_EQ(input()._mouseDelta.z, 0.0f);
}

// This test sets neither the tracking nor the grab flag for the mouse. The press is kept in the
// pending table, and update leaves the visible buttons as they were.
TEST_F(EngineFixture, ReleasedMouseKeepsItsButtonsStill) {
    SDL_Event event{};
    event.type = SDL_MOUSEBUTTONDOWN;
    event.button.button = SDL_BUTTON_LEFT;
    input().handleEvent(event);
    input().update();
    EXPECT_EQ(input()._mouseButtons[0], 0);
    EXPECT_EQ(input()._pendingMouseButtons[0], 1);
}

}  // namespace
