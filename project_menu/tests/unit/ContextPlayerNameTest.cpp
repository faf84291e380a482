/*
 * Drives the name entry with simulated keys and clicks and checks what reaches the profile list.
 * SetUp stacks the entry over a plain context; the tests type into it, read its name and finish
 * flag, then look at the shared global profiles and settings. Characters arrive either one per key
 * press or as one buffer handed to a single tick.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "input/KeyIndex.h"
#include "screens/ContextPlayerName.h"
#include "support/ScreenFixture.h"
#include "text/TextBox.h"
#include "widgets/MenuButton.h"

namespace {

// The name entry over a plain screen. Characters are typed with a letter
// key; which key carries them plays no part.
class ContextPlayerNameTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        below = new Context();
        below->bDeleteWhenFinished = true;
        stack().pushContext(below);
        entry = new ContextPlayerName();
        stack().pushContext(entry);
        frame();
    }

    void type(const std::string& text) {
        // Backspace (8) and return (13) go down with their own keys, so key and character agree
        // for them.
        for (char c : text) pressKey(c == 8 ? DIK_BACK : c == 13 ? DIK_RETURN : DIK_A, c);
    }

    // One frame in which the whole text was typed, as fast typing gives it.
    void typeInOneFrame(const char* text) {
        // No key is down, so the text can only come from the buffer, which is emptied at the end
        // so that no later tick takes it again.
        setInput({}, false);
        std::strcpy(input()._typed, text);
        time += 0.02;
        stack().tickContents(time, 0.02);
        input()._typed[0] = '\0';
    }

    Context* below = nullptr;
    ContextPlayerName* entry = nullptr;
};

TEST_F(ContextPlayerNameTest, TypedNameBecomesTheCurrentProfileAndSwitchesHelpOn) {
    global->_profiles.add("Ada");
    global->_settings.bInGameHelp = 0;
    // The backspace drops the second n: Ann, An, Any.
    type("Ann\by");
    EXPECT_EQ(entry->_name, UString("Any"));
    // Enter confirms in the frame it goes down; the stack deletes the entry
    // at its next update.
    frame({DIK_RETURN}, false, 13);
    EXPECT_TRUE(entry->bFinished);
    ASSERT_EQ(global->_profiles.count(), 2);
    EXPECT_STREQ(global->_profiles.get(1).name, "Any");
    EXPECT_EQ(global->_profiles.current(), 1);
    EXPECT_EQ(global->_settings.bInGameHelp, 1);
    frame();
    EXPECT_EQ(top(), below);
}

TEST_F(ContextPlayerNameTest, KeysTypedWithinOneFrameAreAllTakenUpToEnter) {
    // The backspace removes the x before "ter" follows; the Z after the return must be ignored.
    typeInOneFrame("Ann Tesx\bter\rZ");
    EXPECT_EQ(entry->_name, UString("Ann Tester"));
    EXPECT_TRUE(entry->bFinished);
    ASSERT_EQ(global->_profiles.count(), 1);
    EXPECT_STREQ(global->_profiles.get(0).name, "Ann Tester");
}

TEST_F(ContextPlayerNameTest, ClickOnOkConfirmsAndEnterNeedsNoPointer) {
    type("Bo");
    clickAt(Vec3(0.0f, -80.0f, 0.0f));
    ASSERT_EQ(global->_profiles.count(), 1);
    EXPECT_STREQ(global->_profiles.get(0).name, "Bo");
}

TEST_F(ContextPlayerNameTest, NameStopsAtFifteenCharactersAndBackspaceStillWorks) {
    // Of these 17 letters P and Q are dropped. Two backspaces then leave 13, and the Z makes 14.
    type("ABCDEFGHIJKLMNOPQ");
    EXPECT_EQ(entry->_name, UString("ABCDEFGHIJKLMNO"));
    type("\b\bZ");
    EXPECT_EQ(entry->_name, UString("ABCDEFGHIJKLMZ"));
    // More backspaces than characters: the surplus ones must leave the empty name alone.
    type("\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b\b");
    EXPECT_EQ(entry->_name, UString());
}

TEST_F(ContextPlayerNameTest, OnlyNameCharactersAreTaken) {
    type("`~\x7f\x01'} {|");
    EXPECT_EQ(entry->_name, UString("'} {|"));
    for (int ch = 1; ch < 128; ++ch) {
        // This accepts 93 characters, so the table length of 94 checked below is not a count of
        // them.
        const bool bExpected = ch == ' ' || (ch >= '!' && ch <= '}' && ch != '`');
        EXPECT_EQ(ContextPlayerName::isNameCharacter(ch), bExpected) << ch;
    }
    EXPECT_EQ(std::string(ContextPlayerName::NAME_CHARACTERS).size(), 94u);
}

TEST_F(ContextPlayerNameTest, EmptyNameCannotBeConfirmedAndEscapeStays) {
    EXPECT_TRUE(entry->_okButton->bDisabled);
    type("\r");
    clickAt(Vec3(0.0f, -80.0f, 0.0f));
    pressKey(DIK_ESCAPE);
    EXPECT_EQ(top(), entry);
    EXPECT_FALSE(entry->bFinished);
    EXPECT_EQ(global->_profiles.count(), 0);
}

TEST_F(ContextPlayerNameTest, NameStaysCentredWhileTheCursorBlinks) {
    type("Ann");
    int width = 0;
    int height = 0;
    // The width is taken with the cursor even when it is blanked, otherwise the name would shift
    // at each blink.
    large->measureText("Ann_", width, height);
    bool bSeenCursor = false;
    bool bSeenBlank = false;
    for (int i = 0; i < 10; ++i) {
        frame();
        EXPECT_EQ(entry->_nameText->position.x, float(-(width / 2)));
        // The cursor changes every eighth of a second: at 0.15 s the product 1.2 gives 1, blank;
        // at 0.30 s 2.4 gives 2, shown.
        const bool bCursor = int(entry->_time * 8.0) % 2 == 0;
        EXPECT_EQ(entry->_nameText->text, UString(bCursor ? "Ann_" : "Ann"));
        (bCursor ? bSeenCursor : bSeenBlank) = true;
    }
    // Fails if the ten frames fell into one phase and left the other text unchecked.
    EXPECT_TRUE(bSeenCursor && bSeenBlank);
}

}  // namespace
