#pragma once

#include <vector>

#include "core/UString.h"
#include "gfx/Renderable.h"

class FontQuad;
class NineSliceFrame;

// A framed box of word-wrapped text beside a character that vanishes after
// its display time. Its position is the frame's lower left corner; the frame
// grows to +x and +y (to -x when mirrored by a negative x scale, while the
// text still reads left to right). Its owner places, ticks and draws it.
class SpeechBubble : public Renderable {
public:
    // The shortest time a text without a given duration stays, and how long
    // each of its bytes adds.
    static constexpr double MIN_LIFE = 2.5;
    static constexpr double LIFE_PER_BYTE = 0.1;
    // The frame's smallest side and the room round the text.
    static constexpr float MIN_SIDE = 40.0f;
    static constexpr float PADDING = 20.0f;

    // Variant 0 or 1 picks the frame skin of "gui-game-speechBubble".
    explicit SpeechBubble(int variant);

    // Shows the text for the duration when that is above 0, else for its
    // reading time. A text holding '|' is split there into lines without
    // wrapping; another is wrapped at a third of the view's width. An empty
    // text hides the bubble and keeps its old lines.
    void setText(UString text, double duration);

    // Counts the display time down; with bRemoveWhenDone an expired bubble
    // marks itself dead for its parent to release.
    void tick(double t, double dt) override;
    void draw() override;

    // The width, at most, of a wrapped line.
    static int wrapWidth();

    bool bRemoveWhenDone = true;
    int _variant;
    std::vector<UString> _lines;
    FontQuad* _font;
    double _displayTime = 0.0;

private:
    // Lays the text (with its appended space) out into lines; the widest
    // line's width.
    int wrapLines(const UString& text);
    int splitLines(const UString& text);
    int measure(const UString& text) const;

    NineSliceFrame* _frame;
};
