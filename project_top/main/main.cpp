#include <SDL.h>

#include "app/WMhooks.h"
#include "core/Jex.h"

// The event loop: drains the window system's events, then runs one pass of
// the game. After a quit request the events still queued reach the engine
// and one more frame runs before the exit sequence.
int main(int, char**) {
    bool bRunning = true;
    while (bRunning) {
        bool bQuit = false;
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (handleLoopEvent(event)) bQuit = true;
            if (JEX) JEX->sdlOnEvent(event);
        }
        bRunning = doFrame() && !bQuit;
    }
    shutdown();
    return 0;
}
