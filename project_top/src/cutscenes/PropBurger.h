#pragma once

#include "gfx/Renderable.h"

// A two-frame sign that switches its picture every 2 s of scene time,
// starting with its second frame; both frames follow the prop's placement.
class PropBurger : public Renderable {
public:
    PropBurger();
    void tick(double t, double dt) override;
    void draw() override;
    void updateVisuals() override;

    Renderable _frame0;
    Renderable _frame1;
};
