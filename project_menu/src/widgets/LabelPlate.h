#pragma once

#include "core/UString.h"
#include "gfx/Renderable.h"

class FontQuad;

// The pale label ("gui-game-button:3") drawn behind a dark-red text that
// stands on the dark backdrop or on a dark frame, so that the text reads in
// its own colour. fit places and sizes it round a text as the font lays the
// text out with the given alignment flags; an empty text or no font hides it.
class LabelPlate : public Renderable {
public:
    // A missing skin is fatal.
    LabelPlate();
    ~LabelPlate() override;

    // The text drawn at (x, y, z) with the flags and, when given, scaled
    // about that point as menu items scale their texts.
    void fit(const FontQuad* font, const UString& text, float x, float y, float z, int flags,
             float scaleX = 1.0f, float scaleY = 1.0f);
};
