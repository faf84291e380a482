/*
 * Feeds a flight path and a sign skin to CutsceneSignFlight and adds the timed dialogue. Each
 * script step runs once, when the clock reaches its time, and the ship's lines are flipped bubbles
 * that grow to its left.
 */
#include "cutscenes/CutsceneBillboard.h"

#include "gfx/Camera.h"
#include "language/TextIds.h"

namespace {

std::vector<CutsceneSignFlight::PathPoint> billboardPath() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // Positions scale with the view, but the tangents in the last two columns are fixed lengths.
    // The path begins left of the view at -1.3 half-widths and ends above it at 2 half-heights.
    return {{-1.3f * halfW, -0.5f * halfH, 100.0f, 100.0f},
            {0.0f, 0.25f * halfH, 200.0f, 0.0f},
            {0.85f * halfW, 0.0f, 0.0f, -100.0f},
            {0.0f, -0.6f * halfH, -200.0f, 0.0f},
            {-0.5f * halfW, 0.5f * halfH, 0.0f, 200.0f},
            {-0.5f * halfW, 2.0f * halfH, 0.0f, 200.0f}};
}

}  // namespace

CutsceneBillboard::CutsceneBillboard() : CutsceneSignFlight(billboardPath(), "billboard:0") {}

void CutsceneBillboard::runScript(double t, double dt) {
    if (reaches(t, dt, 2.0)) moveTo(0.55f, 0.2f);
    if (reaches(t, dt, 6.0)) thrust(0.25f);
    if (reaches(t, dt, 8.0)) bubble(TEXT_CUTSCENEBILLBOARD1, 3.0, true);
    if (reaches(t, dt, 12.0)) bubble(TEXT_CUTSCENEBILLBOARD2, 3.0, true);
    if (reaches(t, dt, 15.0)) narrate(TEXT_CUTSCENEBILLBOARD3, 3.0);
    if (reaches(t, dt, 19.0)) narrate(TEXT_CUTSCENEBILLBOARD4, 3.0);
    // From here each bubble starts as the one before ends: 22 + 2 = 24, 24 + 4 = 28, 28 + 3 = 31,
    // and the last ends at 33, when the ship leaves.
    if (reaches(t, dt, 22.0)) bubble(TEXT_CUTSCENEBILLBOARD5, 2.0, true);
    if (reaches(t, dt, 24.0)) bubble(TEXT_CUTSCENEBILLBOARD6, 4.0, true);
    if (reaches(t, dt, 28.0)) bubble(TEXT_CUTSCENEBILLBOARD7, 3.0, true);
    if (reaches(t, dt, 31.0)) bubble(TEXT_CUTSCENEBILLBOARD8, 2.0, true);
    if (reaches(t, dt, 33.0)) {
        moveTo(1.0f, 0.0f);
        thrust(1.0f);
    }
    if (reaches(t, dt, 38.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 40.0)) finish();
}
