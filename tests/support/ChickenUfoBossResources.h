#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "support/EffectTextures.h"

// What the chicken bosses, the saucer bosses and their turrets look up by
// name, as blank textures with the skin counts they use and silent sounds,
// on top of the ordinary enemies' resources; names another fixture entered
// first are kept.
class ChickenUfoBossResources {
public:
    static constexpr int HEAD_FRAMES = 4;
    static constexpr int UFO_FRAMES = 5;

    explicit ChickenUfoBossResources(EffectTextures& textures) {
        textures.addOnce("chickenBoss", 144, 128, 2);
        textures.addOnce("chickenBossHead", 64, 64, HEAD_FRAMES);
        textures.addOnce("chickenBossHeadXmas", 64, 64, HEAD_FRAMES);
        textures.addOnce("chickenBossWing", 128, 64, 1);
        textures.addOnce("bossClothesNaked", 144, 128, 1);
        textures.addOnce("bossClothesGloves", 128, 64, 1);
        textures.addOnce("bossClothesGloves_0", 32, 32, 2);
        for (const char* piece :
             {"Scarf", "Boots", "Cap", "Pants", "Coat", "Shirt", "Underwear", "Undershirt"}) {
            const std::string name = std::string("bossClothes") + piece;
            textures.addOnce(name.c_str(), 144, 128, 1);
            textures.addOnce((name + "_0").c_str(), 48, 48, 1);
        }
        textures.addOnce("bossUfo", 192, 96, UFO_FRAMES);
        textures.addOnce("lasergun", 48, 32, 5);
        textures.addOnce("tentacle", 96, 16, 2);
        textures.addOnce("thickLaser", 64, 16, 2);
        textures.addOnce("taperBeamRed", 256, 64, 2);
        textures.addOnce("bulletPurpleBolt", 32, 16, 1);
        textures.addOnce("particle1", 16, 16, 1);
        for (const char* name : {"chickBossCry", "chickBossDie", "explosionBoss", "loseClothing",
                                 "ufoEngine", "zap2", "zap3", "redBeamSound"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};
