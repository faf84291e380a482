#pragma once

#include "gfx/Context.h"

// The maker's logo on black at every start: it fades in, stays and fades
// out; the screen ends after 3.5 s, or at once on Escape, a fire key or a
// click.
class ContextSplash : public Context {
public:
    // The logo image "vantorel:0" must exist.
    ContextSplash();
    ~ContextSplash() override;

    // Logs the splash's age on its own clock as it closes: below DURATION
    // when a key or click cut it short.
    void onDeactivate(bool bClosing) override;

    static constexpr double DURATION = 3.5;
};
