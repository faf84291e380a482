#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UString.h"

class FontQuad;

// One line of text at a fixed place that shows each new text it is given and
// lets it vanish by itself after a time. Animated, the text is one
// AnimatedLetter per symbol, popping in one after another within the first
// second; plain, it is one text box that fades in and out over a second. The
// text lives only in the children.
class AnimatedText : public JexBase {
public:
    // Seconds over which a plain text fades in, and again out.
    static constexpr double PLAIN_FADE = 1.0;

    // The font is borrowed. (x, y, z) is the horizontal centre and the base.
    AnimatedText(FontQuad* font, float x, float y, float z, bool bAnimated);

    // Replaces the shown text at once; an empty text clears the line.
    void setText(const UString& text, double duration);
    // The children, then with auto-remove set and no child left, death.
    void tick(double t, double dt) override;

    // Set by the constructor: the line dies once its text is gone. Owners
    // that keep a line for reuse clear it.
    bool bAutoRemove = true;
    FontQuad* _font;
    float _x;
    float _y;
    float _z;
    bool _bAnimated;

private:
    void layOutLetters(const UString& text, double duration);
};
