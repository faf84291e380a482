/*
 * Shows one journey twice on the galaxy map: the ship runs the winding route backwards, then a
 * ladder grows along a straight line between the route's two ends. The constructor builds that
 * line from the route and creates the ship, the ladder, its tip and the home bubble. Each tick
 * places the ship from the clock. The second bubble is placed from the ship, and the ladder and
 * the caption take their direction from the line.
 */
#include "cutscenes/CutsceneIntro5.h"

#include <cmath>

#include "anim/Interpolate.h"
#include "core/MathConstants.h"
#include "cutscenes/PropLadder.h"
#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/MenuScreenLayout.h"

namespace {

// The tangent length of the straight journey line.
constexpr float kLineTangent = 200.0f;
// The ladder stops this short of home, where the tip's picture ends.
constexpr float kTipLength = 32.0f;
// Long enough to last until the scene goes.
constexpr double kForever = 999.0;
const UColor kCaptionColour(255, 255, 0, 255);

}  // namespace

CutsceneIntro5::CutsceneIntro5() {
    useMusic("musicTheme");
    const Vec3 start = _galaxyRoute.evaluateNormalized(0.0f, nullptr);
    const Vec3 end = _galaxyRoute.evaluateNormalized(1.0f, nullptr);
    // Both points get the same tangent, aimed from start to end, which keeps the curve straight.
    const float a = std::atan2(end.y - start.y, end.x - start.x);
    const Vec3 tangent(kLineTangent * std::cos(a), kLineTangent * std::sin(a), 0.0f);
    _journeyLine.addPoint(start, tangent);
    _journeyLine.addPoint(end, tangent);

    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(kPi);
    const Vec3 shipAt(Camera::halfWidth() * 0.5f, 70.0f, 0.0f);
    ship->set(nullptr, &shipAt, nullptr, nullptr);
    ship->setThrustNow(0.25f);
    ship->setScale(0.75f);
    addToBubbleLayer(ship);

    auto* ladder = new PropLadder();
    _ladder.set(ladder);
    ladder->layAlongPath(_journeyLine, 0.0f);
    addToBubbleLayer(ladder);

    auto* ladderTip = new Renderable();
    _ladderTip.set(ladderTip);
    // The tip waits a full view height above the middle until growLadder places it.
    const Vec3 tipAt(0.0f, 2.0f * Camera::halfHeight(), 0.0f);
    ladderTip->set(findResource<Skin>("ladder:1"), &tipAt, nullptr, nullptr);
    addToBubbleLayer(ladderTip);

    auto* home = new SpeechBubble(1);
    home->position = Vec3(end.x - 15.0f, end.y, end.z);
    home->updateVisuals();
    home->setText(MenuScreenLayout::text(TEXT_CUTSCENEINTRO5X1), kForever);
    addToBubbleLayer(home);
}

void CutsceneIntro5::tickContents(double t, double dt) {
    // q is 0 at 3 s and 1 at 13 s. Clamping holds k at 0 before and 1 after, so the ship waits at
    // home first and rests at the route's start afterwards.
    const float q = (float(t) - 3.0f) / 10.0f;
    const float k = interpolateClamped(5, 0.0f, 1.0f, q);
    if (PropSpaceship* ship = _ship.get()) {
        ship->setHeading(4.0f * float(t));
        // The scale is 0.25 at both ends of the trip and 1 midway, where k is 0.5 and the sine is
        // 1.
        ship->setScale(0.25f + 0.75f * std::sin(kPi * k));
        const Vec3 at = _galaxyRoute.evaluateNormalized(1.0f - k, nullptr);
        ship->set(nullptr, &at, nullptr, nullptr);
    }

    if (reaches(t, dt, 5.0)) narrate(TEXT_CUTSCENEINTRO5X2, 3.0);
    // The ship has stopped travelling at 13 s, so the bubble, placed once, keeps pointing at it.
    if (reaches(t, dt, 14.0)) showYouAreHere();
    if (t >= 15.0 && t < 20.0) growLadder(t);
    if (reaches(t, dt, 20.0)) showCaption();
    if (reaches(t, dt, 20.5)) narrate(TEXT_CUTSCENEINTRO5X5, 2.0);
    if (reaches(t, dt, 24.5)) fadeOut();
    if (reaches(t, dt, 26.5)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneIntro5::growLadder(double t) {
    // The reach grows evenly over five seconds: at 17.5 s it is half of the line less the tip. Tip
    // and ladder use the same w, so the tip sits where the ladder ends.
    const float w = (float(t) - 15.0f) / 5.0f * (_journeyLine.length - kTipLength);
    float heading = 0.0f;
    const Vec3 at = _journeyLine.evaluate(w, &heading);
    const Vec3 turn(0.0f, 0.0f, heading);
    if (Renderable* tip = _ladderTip.get()) tip->set(nullptr, &at, &turn, nullptr);
    if (PropLadder* ladder = _ladder.get()) ladder->layAlongPath(_journeyLine, w);
}

// The bubble points at the ship; without the ship there is nothing to show.
void CutsceneIntro5::showYouAreHere() {
    const PropSpaceship* spaceship = _ship.get();
    if (!spaceship) return;
    auto* here = new SpeechBubble(1);
    const Vec3& ship = spaceship->position;
    here->position = Vec3(ship.x + 15.0f, ship.y, ship.z);
    // The ship waits at the galaxy's right edge: the frame grows to the left,
    // into the view; its text still reads left to right.
    here->scale = Vec3(-1.0f, 1.0f, 1.0f);
    here->updateVisuals();
    here->setText(MenuScreenLayout::text(TEXT_CUTSCENEINTRO5X3), kForever);
    logAction("bubble %d at %.1f %.1f", TEXT_CUTSCENEINTRO5X3, double(here->position.x),
              double(here->position.y));
    addToBubbleLayer(here);
    playSound("pop");
}

void CutsceneIntro5::showCaption() {
    logAction("caption %d", TEXT_CUTSCENEINTRO5X4);
    // Without GLOBAL the caption gets no font.
    auto* caption = new TextBox(10.0f, -10.0f, 0.0f, MenuScreenLayout::text(TEXT_CUTSCENEINTRO5X4),
                                GLOBAL ? GLOBAL->_fontMedium : nullptr, kCaptionColour);
    caption->fadeInTime = 0.5;
    caption->fontFlags = 5;
    caption->bShadow = false;
    float heading = 0.0f;
    _journeyLine.evaluate(0.0f, &heading);
    // The line runs down to the left, from (312.5, 234.4) to (-302.5, -196), a heading near -145
    // degrees. Half a turn more gives about 35 degrees, so the text isn't upside down.
    caption->rotation.z = heading + kPi;
    caption->updateVisuals();
    addToBubbleLayer(caption);
}
