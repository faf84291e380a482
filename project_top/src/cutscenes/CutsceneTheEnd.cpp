/*
 * Runs the end titles as a timetable against scene time: the reaches() marks in tickContents start
 * the steps, and the objects created there live on without being tracked here. The camera stays at
 * 14 half widths, where the last camera move of CutsceneWin ends, and the line and the logo are
 * centred on that same x. The credits crawl is a child context, not part of the bubble layer.
 */
#include "cutscenes/CutsceneTheEnd.h"

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "language/TextIds.h"
#include "screens/ContextCredits.h"
#include "screens/ContextScroller.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/Starfield.h"
#include "widgets/TitleLogo.h"

namespace {

// Centred vertically on its position as well as horizontally.
constexpr int kCentredBothWays = 16;

}  // namespace

CutsceneTheEnd::CutsceneTheEnd() {
    useMusic("musicTheme");
    addToBubbleLayer(new Starfield(false));
    setCameraPosition(14.0f * Camera::halfWidth(), 0.0f);
}

void CutsceneTheEnd::tickContents(double t, double dt) {
    const float centreX = 14.0f * Camera::halfWidth();
    if (reaches(t, dt, 2.0)) {
        logAction("presented");
        auto* line = new TextBox(centreX, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_VTPRESENTED),
                                 GLOBAL ? GLOBAL->_fontMedium : nullptr, kWhite);
        line->lifetime = 3.0;
        line->fadeInTime = 0.5;
        line->fadeOutTime = 0.5;
        line->bShadow = false;
        line->fontFlags |= kCentredBothWays;
        addToBubbleLayer(line);
    }
    // The line is gone at 5 s; the logo lives from 6 to 16 s, which leaves 2 s of bare stars
    // before the credits.
    if (reaches(t, dt, 6.0)) {
        logAction("title logo");
        auto* logo = new TitleLogo(true);
        const Vec3 at(centreX, 0.0f, 0.0f);
        logo->set(nullptr, &at, nullptr, nullptr);
        logo->lifetime = 10.0;
        logo->fadeInTime = 1.0;
        logo->fadeOutTime = 1.0;
        addToBubbleLayer(logo);
    }
    // The crawl is filled in reading order, so the gap and the closing title must follow
    // buildCredits. Nothing waits for it to end: the fade at 187 s gives it 169 s.
    if (reaches(t, dt, 18.0)) {
        logAction("credits");
        auto* crawl = new ContextScroller();
        buildCredits(crawl);
        for (int k = 0; k < GAP_BEFORE_THE_END; ++k) crawl->addLine(UString(), UString());
        crawl->addTitle(MenuScreenLayout::text(TEXT_THEEND));
        addChild(crawl);
    }
    if (reaches(t, dt, 187.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 189.0)) finish();
    ContextCutscene::tickContents(t, dt);
}
