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

// What the story scenes and their props find by name beyond the game's own
// resources, as blank textures with the skin counts the scenes index, silent
// sounds and empty music tracks; the effects the scenes show as well. Names
// already in the index are left as they are, so that a game session that
// plays its story overlays can add them over its own resources.
class StoryResources {
public:
    // Frames of the animated props, as the generator makes them.
    static constexpr int kShipFrames = 16;
    static constexpr int kSaucerFrames = 4;
    static constexpr int kPanFrames = 5;
    static constexpr int kWingFrames = 5;
    static constexpr int kRockFrames = 6;
    static constexpr int kLadderWidth = 64;
    static constexpr int kLadderHeight = 16;

    explicit StoryResources(EffectTextures& textures) : _textures(textures) {
        texture("spaceship360", 64, 64, kShipFrames);
        texture("exhaustSpaceship", 32, 32, 4);
        texture("circleBlur", 16, 16, 5);
        texture("flyingSaucer", 64, 32, kSaucerFrames);
        texture("fryingPan", 64, 32, kPanFrames);
        texture("chickenWings", 64, 32, kWingFrames);
        texture("asteroidLava", 32, 32, kRockFrames);
        texture("introBoss", 64, 64, 1);
        texture("comet", 32, 32, 1);
        texture("cometTail", 64, 16, 1);
        texture("spaceBurger", 64, 64, 2);
        texture("yolkWhite", 64, 64, 1);
        texture("yolkYolk", 32, 32, 1);
        texture("taperBeamYolk", 64, 16, 2);
        texture("introYolkStar", 64, 64, 6);
        texture("galaxy", 128, 128, 1);
        texture("ladder", kLadderWidth, kLadderHeight, 2);
        texture("mapMarker", 16, 16, 1);
        texture("earth", 64, 64, 1);
        texture("introEgg", 32, 32, 1);
        texture("underConstruction", 64, 32, 1);
        texture("gui-game-speechBubble", 64, 32, 2);
        texture("starfield", 256, 256, 1);
        texture("saturn", 128, 64, 1);
        texture("asteroid", 32, 32, 48);
        texture("confusingSign", 64, 64, 1);
        texture("billboard", 128, 64, 1);
        texture("enterprise", 128, 64, 1);
        texture("grandOpening", 64, 32, 1);
        texture("roadSignFood", 64, 32, 1);
        texture("logo", 300, 100, 6);
        texture("logoHoliday", 300, 100, 2);
        for (const char* name :
             {"explosion", "smoke", "flareBig", "flareSmall", "glint", "particle1", "energyPull",
              "ring2", "splatWhite", "splatYolk", "blackHole", "sun", "sunCorona"}) {
            texture(name, 64, 64, 8);
        }
        texture("spark", 40, 8, 2);
        for (const char* name : {"speechBeep",
                                 "needleScratch",
                                 "yolkBeamSound",
                                 "yolkBeamCharge",
                                 "loseClothing",
                                 "plasmaMiss",
                                 "eggSplat",
                                 "glassSqueak",
                                 "skid",
                                 "saucerEngine",
                                 "yolkBubble",
                                 "explosionSmall",
                                 "explosionMedium",
                                 "explosionBoss",
                                 "doorBell",
                                 "explosionPlayer",
                                 "cometWhoosh",
                                 "hyperspaceEngine",
                                 "bonk",
                                 "rock1"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(std::make_unique<Sound>(UString(name) + ".ogg", false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
        // Without a mixer a stream only holds its file's bytes, which are
        // written into the current (scratch) folder.
        for (const char* name : {"musicTheme", "musicYolk", "musicWinNoLoop"}) {
            if (textures.resources.find(name, false)) continue;
            std::ofstream(std::string(name) + ".ogg", std::ios::binary) << "OggS";
            _music.push_back(std::make_unique<SoundStream>(UString(name) + ".ogg", true));
            textures.resources.addResource(name, _music.back().get());
        }
    }

private:
    void texture(const char* name, int frameWidth, int height, int frames) {
        if (!_textures.resources.find(name, false)) _textures.add(name, frameWidth, height, frames);
    }

    EffectTextures& _textures;
    std::vector<std::unique_ptr<Sound>> _sounds;
    std::vector<std::unique_ptr<SoundStream>> _music;
};

// Everything the story scenes and their props find by name, on an index
// that holds nothing else yet: the game's effects, the HUD's resources and
// the story's own.
class SceneResources {
public:
    static constexpr int kShipFrames = StoryResources::kShipFrames;
    static constexpr int kSaucerFrames = StoryResources::kSaucerFrames;
    static constexpr int kPanFrames = StoryResources::kPanFrames;
    static constexpr int kWingFrames = StoryResources::kWingFrames;
    static constexpr int kRockFrames = StoryResources::kRockFrames;
    static constexpr int kLadderWidth = StoryResources::kLadderWidth;
    static constexpr int kLadderHeight = StoryResources::kLadderHeight;

    explicit SceneResources(EffectTextures& textures)
        : _effects(textures), _hud(textures), _story(textures) {}

private:
    GameEffectResources _effects;
    HudResources _hud;
    StoryResources _story;
};
