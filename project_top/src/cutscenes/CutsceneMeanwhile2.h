#pragma once

#include "cutscenes/CutsceneYolkSite.h"

// The narrator's second visit to the yolk star, after the fifth star system:
// its frame is going up.
class CutsceneMeanwhile2 : public CutsceneYolkSite {
public:
    CutsceneMeanwhile2();
};
