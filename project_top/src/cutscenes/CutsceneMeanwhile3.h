#pragma once

#include "cutscenes/CutsceneYolkSite.h"

// The narrator's third visit to the yolk star, after the eighth star system:
// it is nearly complete.
class CutsceneMeanwhile3 : public CutsceneYolkSite {
public:
    CutsceneMeanwhile3();
};
