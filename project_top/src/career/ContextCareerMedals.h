#pragma once

#include "shell/ContextMenuScreen.h"

// "Career Medals": the thirteen medals of the current profile, each shown as
// often as it was won (read once, when the screen is built), with the
// campaign trophies in the upper middle and the other medals around them;
// Back and Escape close it.
class ContextCareerMedals : public ContextMenuScreen {
public:
    ContextCareerMedals();
    ~ContextCareerMedals() override;
};
