#pragma once

#include <cstdint>

#include "core/ObjectRef.h"
#include "gfx/Context.h"

class MousePointer;
class ScreenFader;

// The screen stack: a context whose children are the screens, the top one
// last. The engine ticks and draws it each frame as its root context; only
// its top screen runs and is drawn. It removes finished screens, activates
// the new top, closes or skips the top on Escape, a fire key or a click,
// asks first where the screen wants it, and draws the mouse pointer, a
// full-screen fader and the frame rate over every screen. An empty stack
// raises the quit request, which ends the program.
class ContextManager : public Context {
    JEX_DECLARE_CLASS()

public:
    // The pointer and the fader, each in a plain context of its own.
    ContextManager();
    // Deletes the two layers; screens still on the stack are detached, not
    // deleted: they belong to whoever made them.
    ~ContextManager() override;

    // The top screen only; null on an empty stack.
    JexBase* pickUnderPointer(int& skip) override;
    void tickContents(double t, double dt) override;
    void drawContents() override;

    // Clears the screen's bFinished and puts it on top, where it is
    // activated at the next tick. The stack deletes it on removal when its
    // bDeleteWhenFinished is set.
    void pushContext(Context* screen);
    // The last child, or null.
    Context* getTopContext() const;

    bool bQuitRequest = false;
    Context* _pointerLayer = nullptr;
    MousePointer* _mousePointer = nullptr;
    Context* _faderLayer = nullptr;
    ScreenFader* _screenFader = nullptr;
    // The screen last activated; cleared when it goes.
    ObjectRefTo<Context> _activeScreen{this};
    // The top screen of the current tick.
    Context* _topScreen = nullptr;
    float _fpsShown = 0.0f;
    // Engine clock time of the next frame-rate sample.
    double _fpsNextSample = 0.0;
    // The Escape confirmation's answer: -1 none, 0 yes, 1 no.
    int32_t _confirmResult = -1;

private:
    // Top first; false when the stack is left empty.
    bool removeFinishedScreens();
    void activateTop();
    void handleEscapeAndSkip();
    void askForConfirmation();
    bool isSkipPressed() const;
    void handleConfirmation();
    void drawFps();
    void drawFrameTimeGraph();
};
