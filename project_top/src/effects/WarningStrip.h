#pragma once

#include "core/UColor.h"
#include "core/UString.h"
#include "gfx/Renderable.h"

class RingQuad;

// A circular zone of the play field marked for three seconds: a slowly
// turning ring of tiled warning tape centred on the zone's radius, with a
// short text in the middle (a child text box), fading in over the first half
// second and out over the last. Then it marks itself dead.
class WarningStrip : public Renderable {
public:
    WarningStrip(float x, float y, float z, float radius, UColor colour, const UString& text);
    ~WarningStrip() override;

    void tick(double t, double dt) override;
    // The ring, then the text on top.
    void draw() override;

    // The times the tape goes around a ring of the radius: one per 256 units
    // of circumference, rounded down to a quarter.
    static float tapeRepeats(float radius);

    double _duration = 3.0;
    double _elapsed = 0.0;
};
