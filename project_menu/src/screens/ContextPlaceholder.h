#pragma once

#include "gfx/Context.h"

// An empty screen that stands still: it never advances its clock, never
// ticks its background, camera or children and never finishes by itself. The
// screen stack still closes it on Escape, a fire key or a click.
class ContextPlaceholder : public Context {
public:
    ContextPlaceholder();
    ~ContextPlaceholder() override;

    void tick(double t, double dt) override;
};
