/*
 * Supplies a looping flight path and a food sign to CutsceneSignFlight, then drives the trip
 * through timed steps. Ship movement, thrust and dialogue are separate calls that share only the
 * scene clock, so shifting one time means checking the steps around it. Flipped bubbles are the
 * ship's lines, and narrator texts fill the gaps between them.
 */
#include "cutscenes/CutsceneFoodDetour.h"

#include "audio/Sound.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "language/TextIds.h"
#include "world/GameObject.h"

namespace {

// Out past the sign to the right, round a loop (points 3 and 4 coincide
// with opposite tangents) and back, then up and away.
std::vector<CutsceneSignFlight::PathPoint> detourPath() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // The path enters from below the view at -1.3 half-heights, turns round at 1.3 half-widths,
    // beyond the right edge, and leaves above the top at 1.5 half-heights.
    return {{-0.3f * halfW, -1.3f * halfH, 0.0f, 200.0f},
            {-0.1f * halfW, 0.1f * halfH, 100.0f, 100.0f},
            {1.3f * halfW, 0.5f * halfH, 200.0f, 0.0f},
            {1.3f * halfW, 0.5f * halfH, -200.0f, 0.0f},
            {0.25f * halfW, 0.5f * halfH, -100.0f, 100.0f},
            {0.0f, 1.5f * halfH, 0.0f, 50.0f}};
}

}  // namespace

CutsceneFoodDetour::CutsceneFoodDetour() : CutsceneSignFlight(detourPath(), "roadSignFood:0") {}

void CutsceneFoodDetour::runScript(double t, double dt) {
    if (reaches(t, dt, 2.0)) moveTo(0.2f, 1.0f / 3.0f);
    if (reaches(t, dt, 4.0)) thrust(0.25f);
    if (reaches(t, dt, 8.0)) {
        moveTo(0.5f, 0.2f);
        thrust(1.0f);
    }
    if (reaches(t, dt, 11.0)) narrate(TEXT_CUTSCENEFOODDETOUR1, 3.0);
    if (reaches(t, dt, 12.0)) {
        // Logged by hand, since this sound does not go through the scene's own playSound, which
        // would log it.
        logAction("sound skid");
        // The sound is placed at the right edge of the view, the side on which the path makes its
        // turn.
        GameObject::playSoundAt(findResource<Sound>("skid"), Vec3(Camera::halfWidth(), 0.0f, 0.0f),
                                0.0f, 0.0f);
    }
    if (reaches(t, dt, 15.0)) {
        narrate(TEXT_CUTSCENEFOODDETOUR2, 3.0);
        moveTo(0.75f, 0.0f);
    }
    if (reaches(t, dt, 19.0)) thrust(0.25f);
    // From here bubbles and narration take turns without overlapping: this one ends at 23 and the
    // narrator answers at 24, while the bubble at 28 ends at 31, just as the next text begins.
    if (reaches(t, dt, 20.0)) bubble(TEXT_CUTSCENEFOODDETOUR3, 3.0, true);
    if (reaches(t, dt, 24.0)) narrate(TEXT_CUTSCENEFOODDETOUR4, 3.0);
    if (reaches(t, dt, 28.0)) bubble(TEXT_CUTSCENEFOODDETOUR5, 3.0, true);
    if (reaches(t, dt, 31.0)) narrate(TEXT_CUTSCENEFOODDETOUR6, 3.0);
    if (reaches(t, dt, 35.0)) narrate(TEXT_CUTSCENEFOODDETOUR7, 3.0);
    if (reaches(t, dt, 39.0)) narrate(TEXT_CUTSCENEFOODDETOUR8, 4.0);
    if (reaches(t, dt, 44.0)) narrate(TEXT_CUTSCENEFOODDETOUR9, 3.0);
    if (reaches(t, dt, 48.0)) bubble(TEXT_CUTSCENEFOODDETOUR10, 2.0, true);
    // Follows the 2-second bubble from 48 directly and ends at 53, when the ship departs.
    if (reaches(t, dt, 50.0)) bubble(TEXT_CUTSCENEFOODDETOUR11, 3.0, true);
    if (reaches(t, dt, 53.0)) {
        moveTo(1.0f, 0.0f);
        thrust(1.0f);
    }
    if (reaches(t, dt, 58.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 60.0)) finish();
}
