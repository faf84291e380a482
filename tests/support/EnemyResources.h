/*
 * Fills a test's resource index in one pass of a constructor: first textures, then sounds, each
 * under the name by which it is looked up. Ownership is split: the given textures object keeps the
 * textures, while the sounds belong to this object and the index gets plain pointers to them. So
 * this object must outlive the last lookup or use of a sound.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "audio/Sound.h"
#include "support/EffectTextures.h"

// The textures and sounds that the enemies look up by name, as blank
// textures with the skin counts the enemies use and silent sounds, entered
// into the index of the given textures.
class EnemyResources {
public:
    // Most names are entered without asking whether they exist, so this runs before fixtures that
    // skip names already present. With the boss resources built second, "bulletPurpleBolt" stays
    // at this size, 16 x 16, not their 32 x 16.
    explicit EnemyResources(EffectTextures& textures) {
        // The skins lie in one row: 25 of 64 pixels make a texture 1600 x 64, indexed as
        // "chickenBody" and "chickenBody:0" to "chickenBody:24".
        textures.add("chickenBody", 64, 64, 25);
        textures.add("chickenWings", 96, 64, 8);
        textures.add("chickenBlink", 64, 64, 1);
        textures.add("chickenBalloon", 64, 128, 6);
        textures.add("eggShip", 96, 64, 1);
        textures.add("egg", 16, 20, 4);
        textures.add("debugGroup", 32, 32, 1);
        textures.add("feather", 16, 16, 8);
        textures.add("asteroid", 64, 64, 41);
        textures.add("asteroidLava", 64, 64, 41);
        textures.add("comet", 256, 256, 1);
        textures.add("cometTail", 256, 64, 1);
        textures.add("flyingSaucer", 96, 48, 9);
        textures.add("rocket", 64, 24, 1);
        textures.add("scooter", 48, 48, 16);
        textures.add("bugle", 128, 64, 1);
        textures.add("present", 96, 96, 2);
        textures.add("bulletZigZag", 16, 32, 1);
        textures.add("bulletPurpleBolt", 16, 16, 1);
        textures.add("eggBreak", 32, 32, 5);
        textures.add("coin", 16, 16, 8);
        textures.add("food", 32, 32, 9);
        textures.add("redherring", 32, 32, 1);
        textures.add("giftbox", 32, 32, 4);
        textures.add("giftbow", 32, 32, 4);
        textures.add("atom", 32, 32, 6);
        // Checked first because another fixture may have entered it; the boss resources in turn
        // keep this one.
        if (!textures.resources.find("particle1", false)) textures.add("particle1", 16, 16, 1);
        // The game session registers the common effect textures already.
        if (!textures.resources.find("spark", false)) textures.addEffectTextures();
        // Unlike the blank textures, this one has real pixels even when bPainted is false: a
        // single skin of 256 x 16, each pixel 0xFFFFFFFF, opaque white.
        textures.addPainted("laserGreen", 256, 16, {[](int, int, int, int) { return ~0u; }});
        for (const char* name : {"chickPluck1",
                                 "chickPluck2",
                                 "chickPluck3",
                                 "chickPluck4",
                                 "chickPluck5",
                                 "chickPluck6",
                                 "chickDie1",
                                 "chickDie2",
                                 "chickDie3",
                                 "chickDie4",
                                 "chickDie5",
                                 "chickDie6",
                                 "eggDrop",
                                 "balloonPop",
                                 "balloonDeflate",
                                 "tubePop",
                                 "ricochet1",
                                 "ricochet2",
                                 "ricochet3",
                                 "explosionMedium",
                                 "explosionSmall",
                                 "rock1",
                                 "rock2",
                                 "rock3",
                                 "rock4",
                                 "saucerEngine",
                                 "zigzagZap",
                                 "rocketSound",
                                 "bugleBeep",
                                 "bugleZap",
                                 "sleighBells",
                                 "eggBreakSound",
                                 "coinSound",
                                 "eat1",
                                 "eat2",
                                 "eat3",
                                 "eat4",
                                 "eat5",
                                 "switchWeaponSound",
                                 "powerupWeaponSound"}) {
            // The joined file name is a temporary that lives until the end of this statement, long
            // enough for the constructor to read it.
            _sounds.push_back(
                std::make_unique<Sound>((std::string(name) + ".ogg").c_str(), false, 1));
            // The pointer stays valid as the vector grows: growth moves the unique_ptrs, not the
            // sounds they own.
            textures.resources.addResource(name, _sounds.back().get());
        }
    }

private:
    std::vector<std::unique_ptr<Sound>> _sounds;
};
