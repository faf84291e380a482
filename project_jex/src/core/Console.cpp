/*
 * Keeps a bounded history of printed lines and, while open, edits an input line, runs it as a
 * command on Enter and draws both from the bottom of the screen upwards. Printing works whether
 * the console is open or not. _scroll is an index into the history, so print has to move it both
 * when a line is added and when the oldest is removed. tick handles the toggle first, then typing,
 * then scrolling.
 */
#include "core/Console.h"

#include <cmath>
#include <cstdio>

#include "core/ErrorManager.h"
#include "core/FrameTimer.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "gfx/FontGDI.h"
#include "gfx/JexGraphics.h"
#include "input/JexInput.h"

JEX_REGISTER_CLASS_BY_NAME(Console, "Console", JexBase, Creation::NONE);

namespace {

constexpr int kLineHeight = 10;

// True when the line starts with the command word and one number follows.
bool matches(const UString& line, const char* format, void* value) {
    // The pointer must fit the format: an int for %d, a double for %lf. Text after the number is
    // ignored, so "debug 2 x" still matches.
    return sscanf(line.c_str(), format, value) == 1;
}

}  // namespace

Console::Console() {
    if (JEX->_logger) JEX->_logger->log("%s(): %s", "Console", "Starting console...");
}

Console::~Console() = default;

void Console::print(const char* format, ...) {
    const int newestShown = _scroll;
    // Taken before the new line is added. An empty history gives -1, which equals the initial
    // _scroll, so the first line moves the view to index 0.
    const int lastIndex = static_cast<int>(_lines.size()) - 1;
    UString text;
    va_list args;
    va_start(args, format);
    vformatString(text, format, args);
    va_end(args);
    _lines.push_back(text);
    if (JEX->_logger) JEX->_logger->log("> %s", text.c_str());
    // A reader who scrolled back keeps the view; otherwise it follows.
    if (newestShown == lastIndex) ++_scroll;
    if (_lines.size() > MAX_LINES) {
        _lines.pop_front();
        // The indices shift by one: the view stays on the line it showed.
        if (_scroll > 0) --_scroll;
    }
}

void Console::tick(double, double) {
    const JexInput* input = JEX->_input.get();
    // typeKey and scroll use the input without a check and rely on this one.
    if (!input) return;
    // The previous state of the grave key makes this fire once per press, not in each frame it is
    // held. The return leaves that frame's typed text unread.
    if (input->_keys[DIK_LSHIFT] && input->_keys[DIK_GRAVE] && !input->_prevKeys[DIK_GRAVE]) {
        bOpen = !bOpen;
        return;
    }
    if (!bOpen) return;
    typeKey();
    scroll();
}

void Console::typeKey() {
    for (const char* typed = JEX->_input->typedText(); *typed; ++typed) {
        const char ch = *typed;
        if (ch == '\r') {
            // Copied and cleared before the command runs, so the input line is already empty
            // whatever the command does.
            const UString line = _inputLine;
            _inputLine.clear();
            executeCommand(line);
        } else if (ch == '\b') {
            if (!_inputLine.isEmpty()) _inputLine.erase(_inputLine.length() - 1);
        } else if (ch >= ' ') {
            _inputLine += ch;
        }
    }
}

// Scrolls once per frame while Page Up or Page Down is held.
void Console::scroll() {
    const JexInput* input = JEX->_input.get();
    if (input->_keys[DIK_PRIOR]) {
        if (_scroll > 0) --_scroll;
    } else if (input->_keys[DIK_NEXT]) {
        if (_scroll < static_cast<int>(_lines.size()) - 1) ++_scroll;
    }
}

void Console::draw() {
    if (!bOpen || !JEX->_debugFont || !JEX->_graphics) return;
    FontGDI* font = JEX->_debugFont.get();
    const int y = JEX->_graphics->screenHeight - 12;
    // The cursor changes at each eighth of the clock's unit: at 0.30 the product 2.4 is cut to 2
    // and it shows, at 0.40 it is 3 and it is hidden.
    const bool bCursorOn = static_cast<long long>(std::trunc(JEX->getTime() * 8.0)) % 2 == 0;
    font->print(0, y, bCursorOn ? "> %s_" : "> %s", _inputLine.c_str());
    // Index 0 is the newest line shown and _visibleLines older ones follow, so 40 draws up to 41
    // lines. A _scroll of -1 draws none.
    for (int i = 0; i <= _visibleLines && _scroll - i >= 0; ++i) {
        font->print(8, y - kLineHeight * (i + 1), "%s", _lines[_scroll - i].c_str());
    }
}

void Console::executeCommand(const UString& line) {
    int number = 0;
    double period = 0.0;
    if (line == "error") {
        JEX_ERROR("Error requested.");
    } else if (matches(line, "debug %d", &number)) {
        JEX->debugLevel = number;
    } else if (matches(line, "fps %lf", &period)) {
        JEX->_frameTimer.start(period);
    } else if (matches(line, "fontcache %d", &number)) {
        if (JEX->_graphics) JEX->_graphics->bEnableFontCache = number != 0;
    } else if (matches(line, "rel %d", &number)) {
        JEX->bDebugLocked = number != 0;
    } else if (line == "crash") {
        JEX_ERROR("Crash requested.");
    } else if (!line.isEmpty()) {
        // Goes through print, so the reply joins the history and the log. An empty line gets no
        // reply.
        print("Unknown command: %s", line.c_str());
    }
}
