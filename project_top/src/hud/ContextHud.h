#pragma once

#include "core/UString.h"
#include "gfx/Context.h"

// The in-game HUD. For now it holds only the five message lines that the
// game controller writes (messengers 1, 2, 3, 8 and 9), each a text that
// stays for its lifetime, and draws nothing.
class ContextHud : public Context {
    JEX_DECLARE_CLASS()

public:
    struct MessageLine {
        UString text;
        double timeLeft = 0.0;

        // Replaces the text for the lifetime; an empty text clears the line.
        void setText(const UString& newText, double lifetime);
    };

    static constexpr int MESSENGER_COUNT = 5;

    // The line of a messenger number, or null for a number that has none.
    MessageLine* messageLine(int messenger);

    // Counts the lines' lifetimes down and clears the lines whose time is up.
    void tickContents(double t, double dt) override;

    MessageLine _messengers[MESSENGER_COUNT];
};
