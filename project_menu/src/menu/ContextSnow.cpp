/*
 * Holds a single Snowfall that is given this screen's own camera.
 */
#include "menu/ContextSnow.h"

#include "menu/Snowfall.h"

ContextSnow::ContextSnow() {
    addChild(new Snowfall(_camera.get(), 1.0f));
}

ContextSnow::~ContextSnow() = default;
