#pragma once

#include "gfx/Context.h"

// The first screen after loading. It keeps its two keys in the user
// configuration, writing their defaults where they are missing, and finishes
// in the first frame it is drawn, showing nothing: it measures nothing and
// changes no setting.
class ContextAutoConfigure : public Context {
    JEX_DECLARE_CLASS()

public:
    // Reads "bAutoConfigure" (default Yes) and "bPauseAutoConfigure"
    // (default No) of the section named after the class. Unless paused, the
    // screen hides the pointer and ignores Escape.
    ContextAutoConfigure();
    ~ContextAutoConfigure() override;

    void onDeactivate(bool bClosing) override;
    // Finishes; draws nothing.
    void drawContents() override;

    bool bAutoConfigure = true;
    bool bPauseAutoConfigure = false;
};
