#pragma once

#include "anim/TimedSprite.h"

// The animated title logo: an upper and a lower pair of images, each a back
// layer whose alpha pulses behind a front layer. The lower pair grows in,
// folds away and grows back with its second images, which it takes once.
// The layers are members drawn by the logo itself and placed relative to it;
// the logo draws no skin of its own.
class TitleLogo : public TimedSprite {
public:
    // bShowLowerPair false animates the lower pair without drawing it.
    explicit TitleLogo(bool bShowLowerPair);
    ~TitleLogo() override;

    // The sprite's timing, then the layers' colours and the lower pair's
    // height from the logo's age; t is the clock of the screen that ticks it.
    void tick(double t, double dt) override;
    // The back layer of each pair before its front layer, upper pair first.
    void draw() override;
    // The logo's transform, then every layer placed under it.
    void updateVisuals() override;

    // When the lower pair takes its second images, in seconds of age.
    static constexpr double SWAP_AGE = 5.5;
    // The lower pair's offset below the logo's centre, before the logo's scale.
    static constexpr float LOWER_PAIR_Y = -130.0f;

    bool bShowLowerPair;
    Renderable _upperFront;
    Renderable _upperBack;
    Renderable _lowerFront;
    Renderable _lowerBack;
    // The lower pair shows its second images.
    bool bSwapped = false;

private:
    void swapLowerPair();
    // The lower pair's vertical scale at an age.
    static float lowerPairHeight(double age);
};
