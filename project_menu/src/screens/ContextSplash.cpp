#include "screens/ContextSplash.h"

#include "anim/TimedSprite.h"
#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

ContextSplash::ContextSplash() {
    bDeleteWhenFinished = true;
    bSkippable = true;
    bShowPointer = false;
    _duration = DURATION;
    _clearColour = UColor(0, 0, 0, 255);
    auto* logo = new TimedSprite();
    logo->set(static_cast<Skin*>(JEX->_resourceManager->find("vantorel:0", true)), nullptr, nullptr,
              nullptr);
    logo->lifetime = 2.5;
    logo->fadeInTime = 0.25;
    logo->fadeOutTime = 0.5;
    addChild(logo);
}

ContextSplash::~ContextSplash() = default;
