/*
 * Sets up a timed black screen with one logo sprite; the screen's duration and the sprite's own
 * times run it, so no tick is overridden here.
 */
#include "screens/ContextSplash.h"

#include "anim/TimedSprite.h"
#include "core/Jex.h"
#include "core/Logger.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Skin.h"

ContextSplash::ContextSplash() {
    bDeleteWhenFinished = true;
    bSkippable = true;
    bShowPointer = false;
    _duration = DURATION;
    _clearColour = kBlack;
    auto* logo = new TimedSprite();
    logo->set(findResource<Skin>("vantorel:0"), nullptr, nullptr, nullptr);
    // The logo lasts a second less than the screen, so an uncut splash ends on plain black.
    logo->lifetime = 2.5;
    logo->fadeInTime = 0.25;
    logo->fadeOutTime = 0.5;
    addChild(logo);
}

ContextSplash::~ContextSplash() = default;

void ContextSplash::onDeactivate(bool bClosing) {
    if (bClosing) logComponent("onDeactivate", formatString("Splash ends after %.3lf sec.", _time));
}
