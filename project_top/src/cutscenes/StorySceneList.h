#pragma once

#include "campaign/StoryOverlays.h"

class JexBase;

// The story scenes of each overlay type, in playing order: type 1 the
// opening, types 2 to 13 the scenes before star systems 1 to 12 (from type
// 3 on, the star map of the system just cleared first), type 14 the ending
// after the final boss.
class StorySceneList {
public:
    static constexpr int FIRST_TYPE = StoryOverlays::OPENING_TYPE;
    static constexpr int LAST_TYPE = 14;
    static constexpr int ENDING_TYPE = StoryOverlays::ENDING_TYPE;

    static bool isKnownType(int type) { return type >= FIRST_TYPE && type <= LAST_TYPE; }
    // Appends the scenes of the type to the list; an unknown type adds none
    // and answers false.
    static bool build(int type, JexBase& list);
};
