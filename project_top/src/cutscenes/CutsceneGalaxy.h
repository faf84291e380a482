#pragma once

#include "cutscenes/ContextCutscene.h"
#include "world/BezierPath.h"

// The base of the scenes on the galaxy map: the twinkling galaxy picture
// under everything else, the galaxy route that winds through the twelve
// star systems to the Solar System at its end, and the distances of the
// systems along it.
class CutsceneGalaxy : public ContextCutscene {
public:
    static constexpr int STAR_SYSTEMS = 12;

    CutsceneGalaxy();

    // Star system i (1 to 12) lies at _systemDistance[i] along the route;
    // entry 0 is not used.
    BezierPath _galaxyRoute;
    float _systemDistance[STAR_SYSTEMS + 1] = {};
};
