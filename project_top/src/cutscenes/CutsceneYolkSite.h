#pragma once

#include <vector>

#include "cutscenes/ContextCutscene.h"

class PropYolkStar;

// The narrator's visits to the yolk star's building site between star
// systems: the camera drifts onto the star, which stands at a stage of its
// construction beside a bobbing building-site sign, the narrator reads his
// lines, and the screen and the music fade out.
class CutsceneYolkSite : public ContextCutscene {
public:
    struct Line {
        double time;
        int text;
        double duration;
    };

    CutsceneYolkSite(int stage, std::vector<Line> script, double fadeTime);
    void tickContents(double t, double dt) override;

    ObjectRefTo<PropYolkStar> _star{this};
    ObjectRefTo<Renderable> _sign{this};

private:
    std::vector<Line> _script;
    double _fadeTime;
};
