#pragma once

#include <cstddef>
#include <deque>

#include "core/JexBase.h"
#include "core/UString.h"

// The developer's console: a history that any part of the program prints to
// (every line also goes to the log), shown over the picture in the bitmap
// font while open, with an input line for a handful of commands. Left Shift
// with the grave-accent key opens and closes it. The engine ticks and draws
// it every frame after the contexts; it stands in no object tree. The history
// keeps the newest MAX_LINES lines, so that a program printing for as long as
// a flood from outside lasts does not grow without bound.
class Console : public JexBase {
    JEX_DECLARE_CLASS()

public:
    static constexpr size_t MAX_LINES = 1000;

    Console();
    ~Console() override;

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Keyboard handling; the times are not used.
    void tick(double t, double dt) override;
    void draw() override;
    virtual void executeCommand(const UString& line);

    // The history, oldest first; the oldest line goes when it is full.
    std::deque<UString> _lines;
    // The newest line shown, drawn right above the input line; -1 while empty.
    int _scroll = -1;
    UString _inputLine;
    bool bOpen = false;
    // Older lines shown above the newest one.
    int _visibleLines = 40;

private:
    void typeKey();
    void scroll();
};
