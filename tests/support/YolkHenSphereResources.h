#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "support/EffectTextures.h"

// The art and sounds of the yolk star, its guns and egg, the mother hen and
// the sphere ship, their shots and their death effects, as blank textures
// with the skin counts the bosses use and silent sounds; names another
// fixture entered first are kept.
class YolkHenSphereResources {
public:
    explicit YolkHenSphereResources(EffectTextures& textures) {
        textures.addOnce("yolkSurface", 1024, 256, 1);
        textures.addOnce("yolkRaygun", 128, 64, 1);
        textures.addOnce("yolkWhite", 256, 256, 1);
        textures.addOnce("yolkYolk", 128, 128, 1);
        textures.addOnce("bossMotherHen", 256, 256, 2);
        textures.addOnce("sphereship", 192, 192, 1);
        textures.addOnce("taperBeamGreen", 64, 256, 2);
        textures.addOnce("taperBeamRed", 64, 256, 2);
        textures.addOnce("taperBeamYolk", 64, 256, 2);
        textures.addOnce("bulletPurpleBolt", 32, 32, 1);
        for (const char* name : {"ring2", "splatWhite", "splatYolk"}) {
            textures.addOnce(name, 64, 64, 1);
        }
        for (const char* name :
             {"yolkCrack1", "yolkCrack2", "yolkCrack3", "yolkCrack4", "eggShellCrack",
              "explosionBoss", "yolkBubble", "yolkBeamCharge", "zap3", "glassSqueak", "eggSplat",
              "greenBeamSound", "redBeamSound", "yolkBeamSound"}) {
            if (textures.resources.find(name, false)) continue;
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};
