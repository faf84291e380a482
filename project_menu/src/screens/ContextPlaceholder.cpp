/*
 * Overrides tick with an empty body, which is what holds the screen still.
 */
#include "screens/ContextPlaceholder.h"

ContextPlaceholder::ContextPlaceholder() {
    bDeleteWhenFinished = true;
    bSkippable = true;
}

ContextPlaceholder::~ContextPlaceholder() = default;

void ContextPlaceholder::tick(double t, double dt) {}
