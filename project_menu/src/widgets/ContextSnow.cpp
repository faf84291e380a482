/*
 * Gives the screen one snowfall child that draws through its camera.
 */
#include "widgets/ContextSnow.h"

#include "widgets/Snowfall.h"

ContextSnow::ContextSnow() {
    addChild(new Snowfall(_camera.get(), 1.0f));
}

ContextSnow::~ContextSnow() = default;
