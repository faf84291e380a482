/*
 * Gives the sign flight base a path and a timetable. On each tick the base places the ship from
 * the current progress and then calls the script, whose steps set new targets, change the thrust
 * or start speech. A target set in one tick therefore moves the ship from the next tick on.
 */
#include "cutscenes/CutsceneLost.h"

#include "gfx/Camera.h"
#include "language/TextIds.h"
#include "widgets/MenuScreenLayout.h"

namespace {

// The rate of the moves from the fourteenth second on; the two before use 0.2.
constexpr float kThird = 1.0f / 3.0f;

// Loops that reach past both sides of the view, then up and out.
std::vector<CutsceneSignFlight::PathPoint> lostPath() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // Each row is x, y, tangentX, tangentY. Places scale with the view, so 1.3 lies 30 percent
    // beyond the edge at any view size, while the tangents are fixed lengths.
    return {{-1.3f * halfW, -0.5f * halfH, 100.0f, 100.0f},
            {1.3f * halfW, halfH, 100.0f, 100.0f},
            {1.3f * halfW, 0.5f * halfH, -200.0f, 0.0f},
            {-1.3f * halfW, 0.0f, -200.0f, 0.0f},
            {-1.3f * halfW, 0.5f * halfH, 300.0f, 0.0f},
            {-1.3f * halfW, 0.25f * halfH, -300.0f, 0.0f},
            {1.3f * halfW, -0.75f * halfH, -100.0f, 100.0f},
            {0.5f * halfW, -0.25f * halfH, -100.0f, 100.0f},
            {0.0f, 1.3f * halfH, 0.0f, 200.0f}};
}

}  // namespace

CutsceneLost::CutsceneLost() : CutsceneSignFlight(lostPath(), "confusingSign:0") {}

void CutsceneLost::runScript(double t, double dt) {
    if (reaches(t, dt, 2.0)) moveTo(0.25f, 0.2f);
    if (reaches(t, dt, 8.0)) moveTo(0.5f, 0.2f);
    if (reaches(t, dt, 14.0)) moveTo(0.57f, kThird);
    if (reaches(t, dt, 16.0)) thrust(0.25f);
    if (reaches(t, dt, 19.0)) {
        thrust(1.0f);
        moveTo(0.65f, kThird);
    }
    if (reaches(t, dt, 22.0)) {
        // The ship skips a stretch of the path, as if it had lost its way.
        logAction("ship jumps to 0.85");
        // Sets the place itself and not a target, so there is no glide; the ship then goes on from
        // 0.85 to 0.9.
        _progress.setValue(0.85f);
        moveTo(0.9f, kThird);
    }
    if (reaches(t, dt, 24.0)) thrust(0.25f);
    if (reaches(t, dt, 25.0)) narrate(TEXT_CUTSCENELOST1, 3.0);
    if (reaches(t, dt, 28.0)) bubble(TEXT_CUTSCENELOST2, 3.0, true);
    if (reaches(t, dt, 31.0)) bubble(TEXT_CUTSCENELOST3, 6.0, true);
    if (reaches(t, dt, 37.0)) narrate(TEXT_CUTSCENELOST4, 3.0);
    if (reaches(t, dt, 41.0)) narrate(TEXT_CUTSCENELOST5, 3.0);
    if (reaches(t, dt, 45.0)) narrate(TEXT_CUTSCENELOST6, 3.0);
    if (reaches(t, dt, 48.0)) {
        thrust(1.0f);
        moveTo(1.0f, kThird);
    }
    if (reaches(t, dt, 52.0)) {
        // Stays on the second line while the last one is shown below it.
        logAction("say %d 4.00 on line 2", TEXT_CUTSCENELOST7);
        say(MenuScreenLayout::text(TEXT_CUTSCENELOST7), 4.0, 2);
    }
    // Ends together with the line above it: 52 + 4 and 53 + 3 are both 56.
    if (reaches(t, dt, 53.0)) narrate(TEXT_CUTSCENELOST8, 3.0);
    if (reaches(t, dt, 58.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 60.0)) finish();
}
