#pragma once

#include <cstdint>

#include "core/UString.h"
#include "gfx/Renderable.h"

class FontQuad;

// A text drawn with a font at the object's position, optionally with a soft
// shadow. It waits for its start delay, fades in, stays, fades out at the
// end of its lifetime and then, with bDeleteWhenDone, marks itself dead;
// without it, it stays in the tree and draws nothing. Without fades the
// alpha of its colour is left alone.
class TextBox : public Renderable {
public:
    TextBox(float x, float y, float z, const UString& text, FontQuad* font, UColor color);

    // Children of a text box are never ticked or drawn.
    void tick(double t, double dt) override;
    void draw() override;

    // A new text, lifetime and start delay; the cycle starts again at age 0.
    void setText(const UString& newText, double newLifetime, double newStartDelay);
    // Starts the fade-out at once; an empty text is left alone.
    void fadeOutNow();
    // Black, at most a quarter as opaque as the text.
    UColor shadowColor() const;

    bool bDeleteWhenDone = true;
    bool bShadow = true;
    double startDelay = 0.0;
    double lifetime = 999999.0;
    double fadeInTime = 0.0;
    double fadeOutTime = 0.0;
    // Centred horizontally (4); the bit 1 means nothing to the font.
    int32_t fontFlags = 5;
    FontQuad* font;
    UString text;
    double age = 0.0;
};
