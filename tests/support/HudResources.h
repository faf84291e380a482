#pragma once

#include <memory>

#include "audio/Sound.h"
#include "support/EffectTextures.h"

// What the game's background, HUD and speech bubbles find by name, as blank textures with
// the skin counts they index and a silent overheat sound, entered into the
// index of the given textures.
class HudResources {
public:
    explicit HudResources(EffectTextures& textures) {
        textures.add("starfield", 256, 256, 1);
        textures.add("starfieldHyperspace", 256, 256, 1);
        textures.add("hud", 64, 32, 5);
        textures.add("progressBoss", 128, 16, 2);
        textures.add("gui-game-scoreboard", 64, 32, 1);
        textures.add("gui-game-speechBubble", 64, 32, 2);
        _beep = std::make_unique<Sound>("overheatBeep.ogg", false, 1);
        textures.resources.addResource("overheatBeep", _beep.get());
    }

private:
    std::unique_ptr<Sound> _beep;
};
