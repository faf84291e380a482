#pragma once

#include <SDL.h>

// The program's side of the window system: the hooks the event loop calls,
// one pass of the game, and the exit sequence. The engine knows nothing of
// them.

// One pass: builds the engine, the application object and the screen stack
// on the first call, then runs one engine frame. False once the screen stack
// asks to quit.
bool doFrame();
void windowFocusGained();
void windowFocusLost();
// Grabs the mouse with the virtual pointer at the pressed window pixel.
void mouseButtonDown(int x, int y);
// Deletes the application object and then the engine, and opens the web
// page that a menu link chose, if any.
void shutdown();

// Applies the loop's own reading of one event; true when it asks to quit.
bool handleLoopEvent(const SDL_Event& event);
