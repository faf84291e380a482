#pragma once

// The classes whose members hold the session's fixed parts (the game
// controller, its background, play field, HUD and layers, the player list)
// by plain pointer, with those members. Such a pointer is sound only while
// the object that holds it is the session's one: the pointer audit excepts
// exactly these members, and the game's tests check that a server can make
// no second object of a class that has any of them.
#include <string>
#include <vector>

struct FixedPartHolder {
    std::string holder;
    std::vector<std::string> members;
};

inline const std::vector<FixedPartHolder>& fixedPartHolders() {
    static const std::vector<FixedPartHolder> all = {
        {"MyRootObject", {"playerInfoList", "gameController"}},
        {"GameController",
         {"background", "playField", "hud", "enemyShotLayer", "collectibleLayer", "lowEffectLayer",
          "waveLayer", "playerShotLayer", "midEffectLayer", "shipLayer", "topEffectLayer"}},
        // The controller's view of itself: references to its own members.
        {"PlayField",
         {"enemyShotLayer", "collectibleLayer", "lowEffectLayer", "waveLayer", "playerShotLayer",
          "midEffectLayer", "shipLayer", "topEffectLayer"}},
    };
    return all;
}
