#pragma once

#include <vector>

#include "core/JexBase.h"
#include "core/UString.h"

// The developer's console: a history that any part of the program prints to
// (every line also goes to the log), shown over the picture in the bitmap
// font while open, with an input line for a handful of commands. Left Shift
// with the grave-accent key opens and closes it. The engine ticks and draws
// it every frame after the contexts; it stands in no object tree.
class Console : public JexBase {
    JEX_DECLARE_CLASS()

public:
    Console();
    ~Console() override;

    void print(const char* format, ...) __attribute__((format(printf, 2, 3)));
    // Keyboard handling; the times are not used.
    void tick(double t, double dt) override;
    void draw() override;
    virtual void executeCommand(const UString& line);

    // The history, never trimmed.
    std::vector<UString> _lines;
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
