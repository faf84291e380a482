#include "app/WMhooks.h"

#include "app/MyGlobal.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "input/JexInput.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"

namespace {

constexpr int kAltOrMeta = KMOD_LALT | KMOD_RALT | KMOD_LMETA | KMOD_RMETA;

void buildGame() {
    JEX = new Jex(Jex::START_UP);
    GLOBAL = new MyGlobal();
    GLOBAL->initPreLoader();
    logComponent("doFrame", "Entering game loop.");
}

}  // namespace

// Nothing of the program throws; what can arrive here is a library's
// exception, such as a failed allocation.
bool doFrame() {
    try {
        if (!JEX) buildGame();
        JEX->frame(GLOBAL->_contextManager.get());
        return !GLOBAL->_contextManager->bQuitRequest;
    } catch (...) {
        JEX_ERROR("Unhandled exception.");
    }
}

void windowFocusGained() {
    if (!JEX) return;
    logComponent("windowFocusGained", "Window focus gained.");
    JEX->bActive = true;
}

void windowFocusLost() {
    if (!JEX) return;
    logComponent("windowFocusLost", "Window focus lost.");
    JEX->bActive = false;
}

void mouseButtonDown(int x, int y) {
    if (!JEX || !JEX->_input) return;
    JEX->_input->setMouseGrab(true, Vec3(static_cast<float>(x), static_cast<float>(y), 0.0f));
}

// The audio callback must stop before the sounds it plays are freed. A
// page that a menu link chose is already open: the link started the browser.
void shutdown() {
    if (!GLOBAL) return;
    SDL_PauseAudio(1);
    delete GLOBAL;
    GLOBAL = nullptr;
    delete JEX;
    JEX = nullptr;
}

bool handleLoopEvent(const SDL_Event& event) {
    switch (event.type) {
        case SDL_ACTIVEEVENT:
            if (event.active.state & SDL_APPINPUTFOCUS) {
                if (event.active.gain == 1) {
                    windowFocusGained();
                } else {
                    windowFocusLost();
                }
            }
            return false;
        case SDL_KEYDOWN:
            return event.key.keysym.sym == SDLK_F4 && (event.key.keysym.mod & kAltOrMeta) != 0;
        case SDL_MOUSEBUTTONDOWN:
            mouseButtonDown(event.button.x, event.button.y);
            return false;
        case SDL_QUIT:
            return true;
        default:
            return false;
    }
}
