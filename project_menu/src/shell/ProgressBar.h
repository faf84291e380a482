#pragma once

#include "gfx/Renderable.h"

class Quad;
class Texture;

// A frame image with a fill image cut to a fraction: the fill starts at the
// left edge of the frame and shortens toward it. Both skins come from one
// texture; without a frame skin only the fill is drawn.
class ProgressBar : public Renderable {
public:
    // A negative frameSkin leaves the bar without a frame; both indexes
    // name skins of the texture.
    ProgressBar(Texture* texture, int frameSkin, int fillSkin);
    ~ProgressBar() override;

    // The frame, then the fill in the bar's colour.
    void draw() override;
    // Carries the fill along with the bar.
    void updateVisuals() override;

    // Keeps f as it is; the fill shows f clamped to 0..1.
    void setFraction(float f);

    // Borrowed.
    Texture* _texture;
    int _fillSkinIndex;
    float _fraction = 0.0f;
    // Owns its skin, a quad over part of the fill skin's rectangle.
    Renderable _fill;

private:
    Quad* fillSource() const;
    Quad* fillQuad() const;
};
