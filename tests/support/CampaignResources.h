#pragma once

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "support/BossResources.h"
#include "support/EffectTextures.h"
#include "support/EnemyResources.h"

// What a campaign that runs by itself from its first wave finds by name,
// entered into the index of the given textures: the enemies' and bosses' art
// and sounds, and (unless a fixture has entered them already) the warning
// strip, the hyperspace engine's, a won wave's and a lost game's sounds and
// the music tracks. A music track is a file of the current folder that holds
// only an Ogg signature, which is all a stream without a mixer reads.
class CampaignResources {
public:
    explicit CampaignResources(EffectTextures& textures) : _enemies(textures), _bosses(textures) {
        textures.addOnce("warningStrip", 64, 32, 1);
        for (const char* name :
             {"hyperspaceEngine", "hyperspaceEngineStop", "soundMinorWin", "soundGameOver"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(std::make_unique<Sound>(std::string(name) + ".ogg", false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
        for (const char* name : {"musicGame1", "musicGame2", "musicGame3", "musicBossFight",
                                 "musicYolk", "musicWin", "musicTheme"}) {
            if (textures.resources.find(name, false)) continue;
            const std::string file = std::string(name) + ".ogg";
            std::ofstream(file, std::ios::binary) << "OggS";
            _music.push_back(std::make_unique<SoundStream>(file, true));
            textures.resources.addResource(name, _music.back().get());
        }
    }

private:
    EnemyResources _enemies;
    BossResources _bosses;
    std::vector<std::unique_ptr<Sound>> _sounds;
    std::vector<std::unique_ptr<SoundStream>> _music;
};
