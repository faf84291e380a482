#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "support/EffectTextures.h"
#include "support/GameEffectResources.h"
#include "support/HudResources.h"

// Everything the story scenes and their props find by name, as blank
// textures with the skin counts the scenes index, silent sounds and empty
// music tracks, entered into the index of the given textures.
class SceneResources {
public:
    // Frames of the animated props, as the generator makes them.
    static constexpr int kShipFrames = 16;
    static constexpr int kSaucerFrames = 4;
    static constexpr int kPanFrames = 5;
    static constexpr int kWingFrames = 5;
    static constexpr int kRockFrames = 6;
    static constexpr int kLadderWidth = 64;
    static constexpr int kLadderHeight = 16;

    explicit SceneResources(EffectTextures& textures) : _effects(textures), _hud(textures) {
        textures.add("spaceship360", 64, 64, kShipFrames);
        textures.add("exhaustSpaceship", 32, 32, 4);
        textures.add("circleBlur", 16, 16, 5);
        textures.add("flyingSaucer", 64, 32, kSaucerFrames);
        textures.add("fryingPan", 64, 32, kPanFrames);
        textures.add("chickenWings", 64, 32, kWingFrames);
        textures.add("asteroidLava", 32, 32, kRockFrames);
        textures.add("introBoss", 64, 64, 1);
        textures.add("comet", 32, 32, 1);
        textures.add("cometTail", 64, 16, 1);
        textures.add("spaceBurger", 64, 64, 2);
        textures.add("yolkWhite", 64, 64, 1);
        textures.add("yolkYolk", 32, 32, 1);
        textures.add("taperBeamYolk", 64, 16, 2);
        textures.add("introYolkStar", 64, 64, 6);
        textures.add("galaxy", 128, 128, 1);
        textures.add("ladder", kLadderWidth, kLadderHeight, 2);
        textures.add("mapMarker", 16, 16, 1);
        textures.add("earth", 64, 64, 1);
        textures.add("introEgg", 32, 32, 1);
        textures.add("underConstruction", 64, 32, 1);
        textures.add("gui-game-speechBubble", 64, 32, 2);
        for (const char* name : {"speechBeep", "needleScratch", "yolkBeamSound", "yolkBeamCharge",
                                 "loseClothing", "plasmaMiss"}) {
            _sounds.push_back(std::make_unique<Sound>(UString(name) + ".ogg", false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
        // Without a mixer a stream only holds its file's bytes, which are
        // written into the current (scratch) folder.
        for (const char* name : {"musicTheme", "musicYolk"}) {
            std::ofstream(std::string(name) + ".ogg", std::ios::binary) << "OggS";
            _music.push_back(std::make_unique<SoundStream>(UString(name) + ".ogg", true));
            textures.resources.addResource(name, _music.back().get());
        }
    }

private:
    GameEffectResources _effects;
    HudResources _hud;
    std::vector<std::unique_ptr<Sound>> _sounds;
    std::vector<std::unique_ptr<SoundStream>> _music;
};
