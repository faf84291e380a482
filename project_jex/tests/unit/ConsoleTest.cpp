/*
 * Drives a console through the engine it serves: lines given straight to executeCommand or print,
 * and key events that pass through the input update and then the console's tick. The fixture makes
 * a new console for each test and installs it in the engine's _console, so commands show their
 * effect in that engine's fields. Typed text gathers in _inputLine until Return runs it, while
 * printed text gathers in _lines, with _scroll as the index of the line the view stands on.
 */
#include <gtest/gtest.h>

#include "core/Console.h"
#include "support/EngineFixture.h"
#include "support/FatalReport.h"
#include "support/InstalledService.h"

namespace {

class ConsoleTest : public EngineFixture {
protected:
    void SetUp() override {
        EngineFixture::SetUp();
        console = new Console;
        installedConsole.emplace(engine()._console, *console);
    }
    // Takes down in the reverse order of SetUp: the installation was made from the console, so it
    // ends before the console is deleted, and the engine goes last.
    void TearDown() override {
        installedConsole.reset();
        delete console;
        EngineFixture::TearDown();
    }

    // One frame of keyboard: the events, the input update, the console tick.
    void typeFrame() {
        input().update();
        console->tick(0.0, 0.0);
    }

    // The press and the release each get a frame of their own, so typing the same key twice gives
    // two separate presses.
    void type(SDLKey sym, uint16_t unicode) {
        press(sym, unicode);
        typeFrame();
        release(sym);
        typeFrame();
    }

    Console* console = nullptr;
    std::optional<InstalledService<Console>> installedConsole;
};

TEST_F(ConsoleTest, CommandsSetTheEngineValues) {
    Jex& jex = engine();
    console->executeCommand("debug 3");
    EXPECT_EQ(jex.debugLevel, 3);
    // The number may follow the word without a space, and what trails it is passed over: "debug5x"
    // sets 5.
    console->executeCommand("debug5x");
    EXPECT_EQ(jex.debugLevel, 5);
    console->executeCommand("fps 0.5");
    EXPECT_EQ(jex._frameTimer._period, 0.5);
    console->executeCommand("rel 0");
    EXPECT_FALSE(jex.bDebugLocked);
    console->executeCommand("rel 1");
    EXPECT_TRUE(jex.bDebugLocked);
    EXPECT_TRUE(console->_lines.empty());
}

TEST_F(ConsoleTest, OtherLinesAreUnknownCommands) {
    // "crashes" and "errors" must not run crash and error, which would end the test. "debug"
    // without a number and "fps" without a numeric one count as unknown too.
    for (const char* line : {"crashes", "errors", "debug", "fps fast", "hello"}) {
        console->executeCommand(line);
    }
    ASSERT_EQ(console->_lines.size(), 5u);
    EXPECT_EQ(console->_lines[0], UString("Unknown command: crashes"));
    EXPECT_EQ(console->_lines[2], UString("Unknown command: debug"));
    console->executeCommand("");
    EXPECT_EQ(console->_lines.size(), 5u);
}

TEST_F(ConsoleTest, ErrorAndCrashAreFatal) {
    EXPECT_FATAL(console->executeCommand("error"),
                 "\\*\\*\\* ERROR \\*\\*\\* Error: Error requested.\n Function: executeCommand");
    EXPECT_FATAL(console->executeCommand("crash"), "Error: Crash requested.");
}

TEST_F(ConsoleTest, ViewFollowsNewLinesUnlessScrolledBack) {
    // With no lines there is nothing to stand on, so the index is -1; the first line makes it 0.
    EXPECT_EQ(console->_scroll, -1);
    console->print("first");
    EXPECT_EQ(console->_scroll, 0);
    console->print("line %d", 2);
    console->print("third");
    EXPECT_EQ(console->_scroll, 2);
    // Index 1 is no longer the last of the three lines, so the view stops following and the fourth
    // line leaves it there.
    console->_scroll = 1;
    console->print("fourth");
    EXPECT_EQ(console->_scroll, 1);
    EXPECT_EQ(console->_lines[1], UString("line 2"));
}

// The history keeps the newest lines; a view that follows stays on the
// newest, a view scrolled back stays on the line it showed.
TEST_F(ConsoleTest, HistoryKeepsTheNewestLines) {
    const int total = int(Console::MAX_LINES) + 10;
    for (int i = 0; i < total; ++i) console->print("line %d", i);
    ASSERT_EQ(console->_lines.size(), Console::MAX_LINES);
    EXPECT_EQ(console->_lines.front(), UString("line 10"));
    EXPECT_EQ(console->_lines.back(), formatString("line %d", total - 1));
    EXPECT_EQ(console->_scroll, int(Console::MAX_LINES) - 1);

    // In a full history each new line drops the front one, so the line at index 5 moves to 4 and
    // _scroll has to move with it.
    console->_scroll = 5;
    const UString shown = console->_lines[5];
    console->print("one more");
    EXPECT_EQ(console->_lines[size_t(console->_scroll)], shown);
    // The line shown is now the very one that drops out; the index stays at 0 and must not fall to
    // -1, the value for no lines.
    console->_scroll = 0;
    console->print("and another");
    EXPECT_EQ(console->_scroll, 0);
    EXPECT_EQ(console->_lines.size(), Console::MAX_LINES);
}

// The second frame brings no new press, so the held key does not close the console again. Shift
// stays down throughout, which is why the second press of the grave key closes it.
TEST_F(ConsoleTest, ShiftWithGraveTogglesOnceWhileHeld) {
    press(SDLK_LSHIFT);
    press(SDLK_BACKQUOTE, '~');
    typeFrame();
    EXPECT_TRUE(console->bOpen);
    typeFrame();
    EXPECT_TRUE(console->bOpen);
    EXPECT_TRUE(console->_inputLine.isEmpty());
    release(SDLK_BACKQUOTE);
    typeFrame();
    press(SDLK_BACKQUOTE, '~');
    typeFrame();
    EXPECT_FALSE(console->bOpen);
}

TEST_F(ConsoleTest, TypingEditsAndEnterRunsTheLine) {
    console->bOpen = true;
    // Without Shift the grave key does not toggle. After the Backspace nothing of it is left in
    // the line, or the comparison with "debug 7" below would fail.
    type(SDLK_BACKQUOTE, '`');
    type(SDLK_BACKSPACE, 8);
    for (const char* c = "debug 7x"; *c; ++c) {
        // SDL's key symbols for lowercase letters and digits equal their ASCII codes, so the cast
        // gives the right key.
        const SDLKey sym = *c == ' ' ? SDLK_SPACE : static_cast<SDLKey>(*c);
        type(sym, static_cast<uint16_t>(*c));
    }
    type(SDLK_BACKSPACE, 8);
    EXPECT_EQ(console->_inputLine, UString("debug 7"));
    type(SDLK_RETURN, '\r');
    EXPECT_EQ(engine().debugLevel, 7);
    EXPECT_TRUE(console->_inputLine.isEmpty());
}

// Keys typed faster than the frames: every one of them counts, in order, and
// control characters other than Backspace and Return are not typed.
TEST_F(ConsoleTest, FastTypingWithinOneFrameKeepsEveryKey) {
    console->bOpen = true;
    for (const char* c = "debug 9"; *c; ++c) {
        const SDLKey sym = *c == ' ' ? SDLK_SPACE : static_cast<SDLKey>(*c);
        // Each key is up again before the input update runs, so the text has to come from the
        // events and not from which keys are down at the tick.
        press(sym, static_cast<uint16_t>(*c));
        release(sym);
    }
    press(SDLK_TAB, '\t');
    press(SDLK_ESCAPE, 27);
    typeFrame();
    EXPECT_EQ(console->_inputLine, UString("debug 9"));
    press(SDLK_RETURN, '\r');
    release(SDLK_RETURN);
    typeFrame();
    EXPECT_EQ(engine().debugLevel, 9);
}

TEST_F(ConsoleTest, ClosedConsoleIgnoresTyping) {
    type(SDLK_a, 'a');
    EXPECT_TRUE(console->_inputLine.isEmpty());
}

// Five lines put the view at 4. Six frames of Page Up stop at 0, two of Page Down reach 2 at one
// line a frame, and five more stop at the last line, 4.
TEST_F(ConsoleTest, PageKeysScrollEveryFrameWhileHeld) {
    for (int i = 0; i < 5; ++i) console->print("%d", i);
    console->bOpen = true;
    press(SDLK_PAGEUP);
    for (int i = 0; i < 6; ++i) typeFrame();
    EXPECT_EQ(console->_scroll, 0);
    release(SDLK_PAGEUP);
    press(SDLK_PAGEDOWN);
    for (int i = 0; i < 2; ++i) typeFrame();
    EXPECT_EQ(console->_scroll, 2);
    for (int i = 0; i < 5; ++i) typeFrame();
    EXPECT_EQ(console->_scroll, 4);
}

}  // namespace
