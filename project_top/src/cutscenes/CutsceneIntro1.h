#pragma once

#include "cutscenes/CutsceneGalaxy.h"

// The first scene of the campaign: the galaxy twinkles, the narrator names
// our galaxy and our home system, and a bubble points at the end of the
// route.
class CutsceneIntro1 : public CutsceneGalaxy {
public:
    CutsceneIntro1();
    void tickContents(double t, double dt) override;
};
