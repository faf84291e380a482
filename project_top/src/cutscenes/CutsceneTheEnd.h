#pragma once

#include "cutscenes/ContextCutscene.h"

// The end titles: over the stars the presentation line, then the title
// logo, then the credits crawl that ends in "THE END".
class CutsceneTheEnd : public ContextCutscene {
public:
    CutsceneTheEnd();
    void tickContents(double t, double dt) override;

    // The number of empty lines between the last credit and "THE END".
    static constexpr int GAP_BEFORE_THE_END = 7;
};
