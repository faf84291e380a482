/*
 * Holds two pictures at the same place and hides one of them, chosen from scene time alone.
 */
#include "cutscenes/PropBurger.h"

#include <cmath>

#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"

PropBurger::PropBurger() {
    _frame0.set(findResource<Skin>("spaceBurger:0"), nullptr, nullptr, nullptr);
    _frame1.set(findResource<Skin>("spaceBurger:1"), nullptr, nullptr, nullptr);
    updateVisuals();
}

void PropBurger::tick(double t, double) {
    // At t = 3 the half is 1.5, cut to 1, which is odd, so the first frame shows.
    const bool bEven = int64_t(std::trunc(t * 0.5)) % 2 == 0;
    _frame0.bHidden = bEven;
    _frame1.bHidden = !bEven;
}

void PropBurger::updateVisuals() {
    // The base goes first, so that the frames receive the new matrix.
    Renderable::updateVisuals();
    _frame0.setParentMatrix(xform);
    _frame1.setParentMatrix(xform);
}

void PropBurger::draw() {
    _frame0.draw();
    _frame1.draw();
}
