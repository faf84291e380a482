#pragma once

#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"

// Lines of text that climb slowly up a plane seen from below at an angle,
// fading in near the bottom of the view and out near its top, like a film's
// closing titles. Its owner adds it as a child of its own screen and fills
// it right after construction; lines that have climbed out of view are
// released one by one. It never finishes by itself.
class ContextScroller : public Context {
public:
    ContextScroller();
    ~ContextScroller() override;

    // The children tick, then every line moves, fades and, once well above
    // the view, dies.
    void tickContents(double t, double dt) override;

    // A title in the large font, with two copies behind it.
    void addTitle(const UString& text);
    // A line of one column, or of two when right is not empty: the left one
    // ends left of the centre, the right one starts right of it. With detail
    // on, a grey copy lies behind it. An empty line still takes its place.
    void addLine(const UString& left, const UString& right);
    // One text of a line at _nextLineY, without moving on.
    void addText(const UString& left, const UString& right, float depth, UColor colour);

    // The opacity of a line at height y in a view from bottom to top: 0 to 1.
    static double fadeAt(float y, float top, float bottom);

    // Every text is a child of it.
    JexBase* _content = nullptr;
    Vec3 _scrollVelocity{0.0f, 20.0f, 0.0f};
    float _nextLineY = 0.0f;
};
