/*
 * Plays a short timed scene on the inherited galaxy map: fixed clock times trigger two narrated
 * lines, a bubble, the fade and the finish.
 */
#include "cutscenes/CutsceneIntro1.h"

#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "widgets/MenuScreenLayout.h"

CutsceneIntro1::CutsceneIntro1() {
    useMusic("musicTheme");
}

void CutsceneIntro1::tickContents(double t, double dt) {
    if (reaches(t, dt, 5.5)) narrate(TEXT_CUTSCENEINTRO1X1, 3.0);
    if (reaches(t, dt, 10.5)) narrate(TEXT_CUTSCENEINTRO1X2, 3.0);
    if (reaches(t, dt, 11.5)) {
        // 1.0 is the route's end, its last knot times 3.125: (-96.8, -62.72) becomes (-302.5,
        // -196), and the bubble goes 15 units left of that, at x -317.5.
        const Vec3 home = _galaxyRoute.evaluateNormalized(1.0f, nullptr);
        auto* here = new SpeechBubble(1);
        here->position = Vec3(home.x - 15.0f, home.y, home.z);
        here->updateVisuals();
        here->setText(MenuScreenLayout::text(TEXT_CUTSCENEINTRO1X3), 6.0);
        logAction("bubble %d at %.1f %.1f", TEXT_CUTSCENEINTRO1X3, double(here->position.x),
                  double(here->position.y));
        addToBubbleLayer(here);
        playSound("pop");
    }
    if (reaches(t, dt, 16.5)) fadeOut();
    if (reaches(t, dt, 18.5)) finish();
    ContextCutscene::tickContents(t, dt);
}
