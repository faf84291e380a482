#pragma once

#include <chrono>
#include <string>

#include "support/WaitFor.h"

// Real key and mouse events for the program's window, sent with xdotool.

// Presses and releases the keys (xdotool names, "shift+a"), each held long
// enough for at least one frame to see it.
void tapKeys(const std::string& keys);

// Types the text as a fast typist does: each key pressed and released at
// once, 20 ms after the one before, often within one frame of the program.
void typeText(const std::string& text);

// Presses the keys (xdotool names, "Right space") and keeps them down until
// they are released.
void pressKeys(const std::string& keys);
void releaseKeys(const std::string& keys);

// Holds the keys (xdotool names) down for the time, then lets them go.
void holdKeys(const std::string& keys, std::chrono::milliseconds time);

// Taps the keys about once a second until the condition holds: while the
// program applies its settings its window is made again, and keys sent
// meanwhile are lost.
template <class Condition>
bool tapUntil(const std::string& keys, Condition condition, std::chrono::seconds limit) {
    const auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        tapKeys(keys);
        if (waitFor(condition, std::chrono::milliseconds(600))) return true;
    }
    return condition();
}

bool windowIsOpen();

// Waits for the program's window: a program started beside others on a
// loaded machine may take a minute to open it.
bool windowOpens();

// The program's pointer is its own: it takes every move of the system
// pointer as a step, in view units (800 x 600, origin bottom left, whatever
// the window's size), clamped to the view. Pushing it into the top left
// corner gives it a known place; false when the program stopped taking the
// moves.
bool parkPointer();

// Parks the pointer, steps it to the view point and clicks the left button
// there; false when the program stopped taking the moves.
bool clickAt(int viewX, int viewY);

// One move of the pointer up and left by half the window, not waited for:
// off what it was on from the program's next frame on, at once.
bool pushPointerAside();
