#pragma once

#include <memory>
#include <vector>

#include "audio/Sound.h"
#include "core/UColor.h"
#include "gfx/Colours.h"
#include "support/EffectTextures.h"

// Everything the game's effect sprites find by name, made by the test in the
// given index: blank textures of known sizes (the laser's four bands stacked
// in one texture, as its users index them by row) and silent sounds.
class GameEffectResources {
public:
    static constexpr int kLaserBandHeight = 16;

    explicit GameEffectResources(EffectTextures& textures) {
        textures.addEffectTextures();
        textures.add("particle1", 16, 16, 1);
        textures.add("lightning", 128, 32, 1);
        textures.add("plasmaSmooth", 128, 32, 1);
        textures.add("plasmaNoise", 128, 32, 1);
        textures.add("energyPull", 64, 16, 1);
        textures.add("ring2", 128, 16, 1);
        textures.add("warningStrip", 64, 32, 1);
        textures.add("splatWhite", 64, 64, 1);
        textures.add("splatYolk", 32, 32, 1);
        textures.add("feather", 32, 32, 9);
        textures.add("blackHole", 128, 128, 1);
        textures.add("sun", 128, 128, 1);
        textures.add("sunCorona", 128, 128, 1);
        textures.add("bossClothesCap_0", 48, 32, 1);
        const EffectTextures::Painter band = [](int, int, int, int) { return kWhiteWord; };
        textures.addPainted("laser", 256, kLaserBandHeight, {band, band, band, band});
        textures.addPainted("laserGreen", 256, kLaserBandHeight, {band});
        for (const char* name : {"eggSplat", "glassSqueak"}) {
            _sounds.push_back(std::make_unique<Sound>(UString(name) + ".ogg", false, 1));
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};
