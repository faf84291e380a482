/*
 * Checks the text field, which keeps its own text and copies it to a caller's character buffer
 * while it is hovered and enabled. The tests feed characters through the fixture's key presses, or
 * straight into the input's typed queue, then compare the field's text with the buffer. A subclass
 * counts calls to the typing hook, which also runs for characters the field turns down but not for
 * backspace.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "support/MenuFixture.h"
#include "widgets/MenuTextField.h"

namespace {

// Counts the typed characters that reach the hook.
class CountingField : public MenuTextField {
public:
    using MenuTextField::MenuTextField;
    void onCharTyped() override { ++typed; }
    int typed = 0;
};

class MenuTextFieldTest : public MenuFixture {
protected:
    CountingField* makeField(const char* start, int32_t maxLength) {
        // The '#' filling shows later which bytes the field has written. The buffer must be ready
        // before the field is made, because the constructor takes its starting text from it.
        std::memset(buffer, '#', sizeof buffer);
        std::memcpy(buffer, start, std::strlen(start) + 1);
        field = add(new CountingField(0, 0, 0, "Name", "", buffer, maxLength));
        pointer = Vec3(0, 0, 0);
        return field;
    }

    void type(char c) { pressKey(DIK_A, c); }
    // Each character gets a key press of its own, so a text is spread over several frames.
    void type(const std::string& text) {
        for (char c : text) type(c);
    }

    char buffer[40];
    CountingField* field = nullptr;
};

TEST_F(MenuTextFieldTest, AllowsThePrintableCharactersButTheGraveAccentAndTheTilde) {
    const UString allowed(MenuTextField::ALLOWED_CHARS);
    ASSERT_EQ(allowed.length(), 94u);
    std::string expected;
    // Codes 33 to 125 make 93 characters and the space makes 94. Code 96, the grave accent, is
    // replaced by 39, so the apostrophe occurs twice.
    for (int c = 33; c <= 125; ++c) expected += char(c == 96 ? 39 : c);
    expected += ' ';
    EXPECT_EQ(allowed.str(), expected);
}

struct CharCase {
    char c;
    bool bAdded;
};

class TypedCharTest : public MenuTextFieldTest, public ::testing::WithParamInterface<CharCase> {};

TEST_P(TypedCharTest, OnlyAllowedCharactersAreAdded) {
    makeField("ab", 16);
    type(GetParam().c);
    EXPECT_EQ(field->_text.str(), GetParam().bAdded ? std::string("ab") + GetParam().c : "ab");
    // The hook ran even when the character was refused, so it signals typing and not a change of
    // text.
    EXPECT_EQ(field->typed, 1);
    EXPECT_STREQ(buffer, field->_text.c_str());
}

INSTANTIATE_TEST_SUITE_P(Chars, TypedCharTest,
                         ::testing::Values(CharCase{'a', true}, CharCase{' ', true},
                                           CharCase{'!', true}, CharCase{'}', true},
                                           CharCase{'\'', true}, CharCase{'~', false},
                                           CharCase{'`', false}, CharCase{'\r', false},
                                           CharCase{'\x7f', false}));

TEST_F(MenuTextFieldTest, TakesEveryCharacterTypedWithinOneFrame) {
    makeField("", 16);
    field->bForceHover = true;
    // Seven characters wait for a single tick: the backspace removes the x, leaving "Minsu", and
    // the hook is called for the other six.
    std::strcpy(input()._typed, "Minx\bsu");
    field->tick(0.0, 0.02);
    EXPECT_STREQ(buffer, "Minsu");
    EXPECT_EQ(field->typed, 6);
}

TEST_F(MenuTextFieldTest, StopsAtTheMaximumAndBackspaceShortens) {
    makeField("", 16);
    type("0123456789abcdefXY");
    EXPECT_EQ(field->_text, UString("0123456789abcdef"));
    // Only 16 of the 18 characters fit, but the hook hears of the two that are dropped as well.
    EXPECT_EQ(field->typed, 18);
    // Nothing is written beyond maxLength + 1 bytes.
    EXPECT_EQ(buffer[16], '\0');
    // Index 16 holds the terminator, so 17 is the first byte that must still carry the filling.
    EXPECT_EQ(buffer[17], '#');
    type('\b');
    EXPECT_EQ(field->typed, 18);
    EXPECT_STREQ(buffer, "0123456789abcde");
}

TEST_F(MenuTextFieldTest, BackspaceOnAnEmptyTextDoesNothing) {
    makeField("", 8);
    type('\b');
    EXPECT_EQ(field->_text, UString());
    EXPECT_EQ(field->typed, 0);
    EXPECT_EQ(buffer[0], '\0');
}

// A record field need not be terminated: the start is read up to the
// maximum length only.
TEST_F(MenuTextFieldTest, StartsFromTheBufferReadNoFurtherThanTheMaximum) {
    // No terminator is left anywhere in the buffer, so only the maximum of 5 can end the reading.
    // In the second case the terminator after "abc" ends it well before 31.
    std::memset(buffer, 'k', sizeof buffer);
    auto* unterminated = add(new MenuTextField(0, 0, 0, "", "", buffer, 5));
    EXPECT_EQ(unterminated->_text, UString("kkkkk"));
    makeField("abc", 31);
    EXPECT_EQ(field->_text, UString("abc"));
}

TEST_F(MenuTextFieldTest, AwayFromThePointerItNeitherTypesNorCopies) {
    makeField("abc", 16);
    type('d');
    pointer = Vec3(0, 100, 0);
    // Changing the buffer behind the field's back reveals any copy: if the field wrote while not
    // hovered, "abcd" would replace "zz".
    std::memcpy(buffer, "zz", 3);
    type('e');
    EXPECT_EQ(field->_text, UString("abcd"));
    EXPECT_FALSE(field->bCursorVisible);
    EXPECT_STREQ(buffer, "zz");
    field->bDisabled = true;
    pointer = Vec3(0, 0, 0);
    type('e');
    EXPECT_EQ(field->_text, UString("abcd"));
    EXPECT_FALSE(field->bCursorVisible);
}

TEST_F(MenuTextFieldTest, ForcedHoverTakesTypingAndBlinksWithTheClock) {
    makeField("", 16);
    field->bForceHover = true;
    pointer = Vec3(300, 200, 0);
    type("hi");
    EXPECT_STREQ(buffer, "hi");
    EXPECT_FALSE(field->consumeActivated());
    for (int i = 0; i < 12; ++i) {
        step({}, false, 0, 0.05);
        // The cursor changes state every 1/8 s: at 0.10 s the product is 0.8, cut to 0, so it
        // shows; at 0.15 s it is 1.2, cut to 1, so it is hidden. Twelve steps of 0.05 s cover more
        // than two full blinks.
        EXPECT_EQ(field->bCursorVisible, int(time * 8) % 2 == 0) << time;
        field->render();
    }
}

}  // namespace
