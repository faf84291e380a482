#pragma once

#include "core/UColor.h"
#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Renderable.h"

// The tag that slides in at the screen edge when the local player earns a
// bonus: the skin "hud:4" in the bonus's colour, the bonus's name at the edge
// end and its points at the inner end. The HUD sets the anchor before each
// tick, ticks, draws and finally deletes it. The second local player's tag
// comes from the right edge, mirrored.
class BonusPopup : public Renderable {
public:
    // Seconds the tag takes to slide from one skin width beyond the edge to
    // its anchor, easing out.
    static constexpr double SLIDE_TIME = 0.5;

    BonusPopup(const UString& bonusName, const UString& bonusValue, UColor colour);

    void tick(double t, double dt) override;
    void draw() override;

    // -1 for the first local player's tag (left edge), +1 otherwise.
    static int edgeSign();

    Vec3 _anchor;
    UString _bonusName;
    UString _bonusValue;
};
