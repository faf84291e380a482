#pragma once

#include <vector>

#include "core/UString.h"
#include "text/TextBox.h"

class NineSliceFrame;

// What a ship or a story character says: lines of small text in a framed
// box beside the speaker, for a while. The owner places it, ticks it and
// draws it. The frame's lower corner stands at the position and the box
// grows up and to the right, or to the left when the bubble is leftward, so
// that a bubble on either side of a speaker keeps clear of it; the text
// always reads left to right. An empty text hides it.
class SpeechBubble : public TextBox {
public:
    // The shortest time a text without a forced life stays, and how long
    // each of its characters adds.
    static constexpr double MIN_LIFE = 2.5;
    static constexpr double LIFE_PER_CHARACTER = 0.1;
    // The frame's padding around the text and its smallest side.
    static constexpr int PADDING = 20;
    static constexpr int MIN_SIDE = 40;

    // The style picks the frame skin of "gui-game-speechBubble" (0 or 1).
    explicit SpeechBubble(int style);

    // Shows the text for forcedLife seconds when that is above 0, else for
    // its reading time. A '|' starts a new line; a text without one is
    // wrapped at spaces to a third of the screen width.
    void setText(const UString& message, double forcedLife);
    // Grows the frame to the left of the position from the next text on.
    void setLeftward(bool bLeftward);
    void draw() override;
    // The middle of the frame in the parent's space, where the text is centred.
    Vec3 frameCentre() const;

    // Splits a text into the bubble's lines: at each '|' when it holds one,
    // else word by word within maxWidth pixels of the font (a word wider
    // than that stands on a line of its own).
    static std::vector<UString> layoutLines(const UString& message, const FontQuad& font,
                                            int maxWidth);

    int _style;
    bool _bLeftward = false;
    std::vector<UString> _lines;

private:
    NineSliceFrame* frame();
};
