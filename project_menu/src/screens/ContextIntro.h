#pragma once

#include "gfx/Context.h"

class ScreenFader;

// The intro over the menu backdrop: it fades in from black, shows the
// maker's presents line, then the title logo with the legal line, fades to
// black and ends after 90 s, or at once on Escape, a fire key or a click.
// Each event fires once, in the frame whose clock reaches its time.
class ContextIntro : public Context {
public:
    ContextIntro();
    ~ContextIntro() override;

    // Covers the view: the stack then fades the intro in from black.
    void onActivate(bool bFirst) override;
    // The timeline, then the children.
    void tickContents(double t, double dt) override;

    static constexpr double PRESENTS_TIME = 2.0;
    static constexpr double LOGO_TIME = 6.0;
    static constexpr double STORY_TIME = 15.0;
    static constexpr double FADE_OUT_TIME = 88.0;
    static constexpr double DURATION = 90.0;

private:
    void showPresents();
    void showLogo();
    void showStory();
    static ScreenFader& fader();
};
