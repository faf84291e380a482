#pragma once

#include "core/UString.h"

class ContextManager;

// The application object, built right after the engine and deleted right
// before it. It owns the screen stack, which every engine frame runs, and
// the web address that a menu link chose to open once the program has ended.
//
// This is the smallest form the start-up needs: its pre-loader builds a
// screen stack holding one blank screen.
class Global {
public:
    Global();
    Global(const Global&) = delete;
    Global& operator=(const Global&) = delete;
    virtual ~Global();

    // Builds the screen stack; every later frame uses it as its root context.
    virtual void initPreLoader();

    ContextManager* _contextManager = nullptr;
    UString _webAddress;
};

// The process-wide application object; null before the first frame and
// after the exit sequence.
extern Global* GLOBAL;
