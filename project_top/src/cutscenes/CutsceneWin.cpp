/*
 * Plays the ending from scene time alone: the constructor sets out the props along a strip
 * measured in half view widths, and tickContents moves the camera and the props over it. Two
 * mechanisms share the clock. Positions come from a table of flights evaluated on every tick
 * within their ranges, while sounds, lines, thrust and camera moves start at reaches() marks. The
 * two are timed against each other, so a mark that moves may need its flight and camera move
 * shifted too.
 */
#include "cutscenes/CutsceneWin.h"

#include "audio/Sound.h"
#include "audio/SoundChannel.h"
#include "blend/BlenderCamera.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropBurger.h"
#include "cutscenes/PropSpaceship.h"
#include "cutscenes/PropYolk.h"
#include "effects/EffectSun.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "players/SpeechBubble.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/Starfield.h"

namespace {

constexpr float kEighthPi = kPi / 8;

}  // namespace

// Ship and yolk share one parking place at -4 half widths, outside the view, until their first
// flights at 17 s and 9 s put them elsewhere. The ship starts with heading pi because its first
// flight goes left.
CutsceneWin::CutsceneWin() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    addToBubbleLayer(new Starfield(false));
    auto* sun = new EffectSun();
    const Vec3 sunAt(-halfW, 0.0f, 0.0f);
    sun->set(nullptr, &sunAt, nullptr, nullptr);
    sun->setScale(2.0f);
    addToBubbleLayer(sun);
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    const Vec3 offstage(-4.0f * halfW, 0.0f, 0.0f);
    ship->set(nullptr, &offstage, nullptr, nullptr);
    ship->setHeading(kPi);
    ship->setThrust(2.0f, 0.0f);
    addToBubbleLayer(ship);
    auto* yolk = new PropYolk();
    _yolk.set(yolk);
    yolk->set(nullptr, &offstage, nullptr, nullptr);
    addToBubbleLayer(yolk);
    setCameraPosition(4.0f * halfW, 0.0f);
    // Earth stands 100 units nearer the eye, its centre on the lower edge
    // of the view once the camera is over it.
    const float eye = blenderCamera()->_eye.z;
    // k is the distance from the eye to depth -100 divided by its distance to depth 0. With the
    // eye at z = -1000 that is 900 / 1000 = 0.9, so an offset of 0.9 half heights at Earth's depth
    // projects onto the same edge as a full half height at depth 0. The x needs no such factor,
    // since the camera will stand at exactly 10 half widths.
    const float k = (eye + 100.0f) / eye;
    auto* earth = new Renderable();
    const Vec3 earthAt(10.0f * halfW, -halfH * k, -100.0f);
    earth->set(findResource<Skin>("earth:0"), &earthAt, nullptr, nullptr);
    auto* burger = new PropBurger();
    const Vec3 burgerAt(12.25f * halfW, 0.0f, 0.0f);
    burger->set(nullptr, &burgerAt, nullptr, nullptr);
    addToBubbleLayer(burger);
    addToBubbleLayer(earth);
}

void CutsceneWin::thrust(float target, float rate) {
    logAction("thrust %.2f %.2f", double(target), double(rate));
    if (PropSpaceship* ship = _ship.get()) ship->setThrust(target, rate);
}

// The blasts start at 0.6 half widths left of the origin, just outside the left edge of the view,
// which lies at -0.5 while the camera is at 0.5. They are spread over y = -0.25, 0 and 0.25 half
// heights and fan out at -22.5, 0 and 22.5 degrees.
void CutsceneWin::blasts(bool bReplay) {
    logAction(bReplay ? "blasts replayed" : "blasts");
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    const float lo = -0.25f * halfH;
    const float hi = 0.25f * halfH;
    const float directions[3] = {-kEighthPi, 0.0f, kEighthPi};
    // life scales the times whose reciprocals the particles take: 1.0 gives 2, 4 and 2.5, and the
    // replay's 0.5 doubles them to 4, 8 and 5.
    const double life = bReplay ? 0.5 : 1.0;
    for (int k = 0; k < 3; ++k) {
        const Vec3 at(-0.6f * halfW, lo + (hi - lo) * float(k) / 2.0f, 0.0f);
        auto* smoke = new Smoke(20, at.x, at.y, at.z, 600.0f, 800.0f, directions[k], kPi / 2.0f,
                                1.0 / (0.5 * life), 1.0 / (0.25 * life), 6.0f, 12.0f,
                                UColor(255, 128, 0, 255));
        addToBubbleLayer(smoke, _ship.get());
        auto* sparks =
            new SparkBurst(20, at.x, at.y, at.z, 400.0f, 1600.0f, directions[k], kPi / 2.0f,
                           UColor(255, 173, 0, 255), 1.0 / (0.4 * life), 10.0f);
        addToBubbleLayer(sparks, _ship.get());
        findResource<Sound>("explosionBoss")->playAtPitch(bReplay ? 0.5f : 1.0f);
    }
}

void CutsceneWin::fadingBeep(float volume) {
    logAction("beep %.4f", double(volume));
    SoundChannel beep(findResource<Sound>("speechBeep"));
    beep.setVolume(volume, 0.0);
    beep.play();
}

void CutsceneWin::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    // A flight of one object between two places over a range of scene time:
    // x in multiples of W/2 plus units, y in units.
    struct Flight {
        // The start is inclusive and the end exclusive, so the last tick of a flight leaves the
        // object just short of its target, and it rests there until another row takes it over.
        double from, to;
        bool bShip;
        float ax, bx, bxUnits, by;
        // Progress per second. A rate of 1 / (to - from), such as 0.25 for the 4 s from 28 to 32,
        // brings the progress to 1 at the end of the range; at 30 s it is 0.5.
        float rate;
        unsigned curve;
    };
    // Rows of one object must not overlap in time, or the later row would win; the yolk and the
    // ship may fly together, as from 17 to 19 s. A row need not start where the previous one ended
    // if the jump is out of view: after 32 s the ship rests near 4 half widths, beyond the right
    // edge at 1.5, and at 34 s it starts again from -1.5.
    static const Flight flights[] = {
        {9.0, 13.0, false, 2.5f, 0.5f, 0.0f, 0.0f, 0.25f, 2},
        {15.0, 19.0, false, 0.5f, -2.5f, 0.0f, 0.0f, 0.25f, 1},
        {17.0, 19.0, true, 2.0f, -2.0f, 0.0f, 0.0f, 0.5f, 0},
        {28.0, 32.0, true, -1.5f, 4.0f, 0.0f, 0.0f, 0.25f, 2},
        {34.0, 42.0, true, -1.5f, 4.0f, 0.0f, 0.0f, 0.125f, 2},
        {51.0, 71.0, true, 4.0f, 10.0f, 0.0f, 0.0f, 0.0625f, 5},
        {74.0, 78.0, true, 10.0f, 12.0f, -75.0f, -50.0f, 0.25f, 5},
    };
    for (const Flight& f : flights) {
        if (t < f.from || t >= f.to) continue;
        // The two pointer types need a common base for the conditional; casting one side is
        // enough, as the other then converts by itself.
        Renderable* mover = f.bShip ? static_cast<Renderable*>(_ship.get()) : _yolk.get();
        if (!mover) continue;
        Vec3 at;
        interpolateVec3(at, Vec3(f.ax * halfW, 0.0f, 0.0f),
                        Vec3(f.bx * halfW + f.bxUnits, f.by, 0.0f),
                        (float(t) - float(f.from)) * f.rate, f.curve);
        mover->set(nullptr, &at, nullptr, nullptr);
    }
    BlenderCamera* camera = blenderCamera();

    // The 8 s move ends at 9 s, just as the yolk starts from 2.5 half widths towards the new view
    // centre at 0.5.
    if (reaches(t, dt, 1.0)) startCameraMove(0.5f * halfW, 0.0f, 8.0, 5);
    if (reaches(t, dt, 9.0)) {
        logAction("yolk bubbles");
        if (PropYolk* yolk = _yolk.get()) {
            yolk->setWobble(1.0f);
            yolk->setSpin(kPi, 0.25f);
        }
        playSound("yolkBubble");
    }
    // The shout is up for 3 s, until the yolk flees at 15 s. The negative x scale mirrors the
    // bubble.
    if (reaches(t, dt, 12.0)) {
        if (PropYolk* yolk = _yolk.get()) yolk->setSpin(kPi / 4.0f, 1.0f);
        // The hero shouts from beyond the right edge of the view.
        logAction("bubble %d", TEXT_CUTSCENEWIN1X1);
        auto* shout = new SpeechBubble(0);
        const Vec3 at(1.5f * halfW - 2.0f, 20.0f, 0.0f);
        shout->set(nullptr, &at, nullptr, nullptr);
        shout->scale = Vec3(-1.0f, 1.0f, 1.0f);
        shout->setText(MenuScreenLayout::text(TEXT_CUTSCENEWIN1X1), 3.0);
        addToBubbleLayer(shout);
        playSound("speechBeep");
    }
    // The yolk leaves to the left, and from 17 s the ship crosses the view after it at twice the
    // rate, so that both flights end at 19 s.
    if (reaches(t, dt, 15.0)) {
        logAction("yolk flees");
        if (PropYolk* yolk = _yolk.get()) {
            yolk->setWobble(1.0f);
            yolk->setSpin(kPi, 0.25f);
        }
        playSound("yolkBubble");
    }
    if (reaches(t, dt, 19.0)) narrate(TEXT_CUTSCENEWIN1X2, 5.0);
    // The ship is out of view on the left by now, so it can be turned round unseen before it flies
    // back to the right at 28 s.
    if (reaches(t, dt, 25.0)) {
        logAction("fight");
        if (PropSpaceship* ship = _ship.get()) ship->setHeading(0.0f);
        camera->shake(0.03, 0.5);
        playSound("explosionSmall");
    }
    if (reaches(t, dt, 26.0)) {
        camera->shake(0.08, 1.0);
        playSound("explosionMedium");
    }
    if (reaches(t, dt, 28.0)) {
        camera->shake(0.13, 1.5);
        blasts(false);
    }
    if (reaches(t, dt, 32.0)) narrate(TEXT_CUTSCENEWIN1X3, 2.0);
    // The replay repeats the flight of 28 s over the same path, but in 8 s instead of 4. This time
    // the camera travels too and reaches 4 half widths at 42 s, when the ship's flight ends there.
    if (reaches(t, dt, 34.0)) {
        camera->shake(0.13, 3.0);
        blasts(true);
        startCameraMove(4.0f * halfW, 0.0f, 8.0, 5);
    }
    if (reaches(t, dt, 36.0)) switchMusic("musicWinNoLoop");
    if (reaches(t, dt, 38.0)) thrust(0.25f, 0.25f);
    if (reaches(t, dt, 42.0)) narrate(TEXT_CUTSCENEWIN1X4, 5.0);
    if (reaches(t, dt, 47.0)) bubble(TEXT_CUTSCENEWIN1X5, 2.0, false);
    if (reaches(t, dt, 49.0)) bubble(TEXT_CUTSCENEWIN1X6, 2.0, false);
    // The camera takes 20 s to reach 10 half widths, the x of Earth, and arrives at 71 s.
    if (reaches(t, dt, 51.0)) {
        thrust(1.0f, 4.0f);
        startCameraMove(10.0f * halfW, 0.0f, 20.0, 5);
    }
    if (reaches(t, dt, 52.0)) narrate(TEXT_CUTSCENEWIN1X7, 3.0);
    if (reaches(t, dt, 56.0)) narrate(TEXT_CUTSCENEWIN1X8, 3.0);
    if (reaches(t, dt, 60.0)) {
        logAction("say %d 5.00 from line 3", TEXT_CUTSCENEWIN1X9);
        say(MenuScreenLayout::text(TEXT_CUTSCENEWIN1X9), 5.0, 3);
    }
    if (reaches(t, dt, 64.0)) {
        narrate(TEXT_CUTSCENEWIN1X10, 3.0);
        thrust(0.25f, 0.25f);
    }
    if (reaches(t, dt, 68.0)) bubble(TEXT_CUTSCENEWIN1X11, 3.0, false);
    if (reaches(t, dt, 71.0)) bubble(TEXT_CUTSCENEWIN1X12, 3.0, false);
    if (reaches(t, dt, 74.0)) thrust(1.0f, 4.0f);
    // The camera follows 2 s after the ship has set off and settles at 80 s, in time for the first
    // order. The ship stops before that, at 78 s, to the left of the burger stand and 50 units
    // below its centre.
    if (reaches(t, dt, 76.0)) {
        startCameraMove(12.0f * halfW, 0.0f, 4.0, 5);
        thrust(0.25f, 1.0f);
    }
    // Each order starts when the one before it runs out: 80 + 2 = 82, 82 + 4 = 86, and so on to
    // 97.25 + 1 = 98.25, just before the beep at 98.5 s. A changed duration therefore shifts all
    // the later times.
    const struct {
        double time;
        int text;
        double duration;
    } orders[] = {{80.0, TEXT_CUTSCENEWIN1X13, 2.0},  {82.0, TEXT_CUTSCENEWIN1X14, 4.0},
                  {86.0, TEXT_CUTSCENEWIN1X15, 3.0},  {89.0, TEXT_CUTSCENEWIN1X16, 3.0},
                  {92.0, TEXT_CUTSCENEWIN1X17, 2.0},  {94.0, TEXT_CUTSCENEWIN1X18, 1.75},
                  {95.75, TEXT_CUTSCENEWIN1X19, 1.5}, {97.25, TEXT_CUTSCENEWIN1X20, 1.0}};
    // The test for 92.0 below compares doubles exactly, which works because both sides are the
    // same literal; if that order's time changes, the test must change with it.
    for (const auto& order : orders) {
        if (!reaches(t, dt, order.time)) continue;
        // The camera leaves the ship behind as it orders on.
        if (order.time == 92.0) startCameraMove(14.0f * halfW, 0.0f, 12.0, 5);
        bubble(order.text, order.duration, true);
    }
    if (reaches(t, dt, 98.5)) playSound("speechBeep");
    // The voice fades away in the distance.
    const float volumes[] = {0.75f, 0.5f, 0.25f, 0.125f, 0.0625f};
    // The beeps come a second apart from 99.5 to 103.5 s, while the camera is still drifting away;
    // its move ends at 104 s.
    for (int k = 0; k < 5; ++k) {
        if (reaches(t, dt, 99.5 + k)) fadingBeep(volumes[k]);
    }
    if (reaches(t, dt, 105.5)) narrate(TEXT_CUTSCENEWIN1X21, 4.0);
    if (reaches(t, dt, 110.5)) narrate(TEXT_CUTSCENEWIN1X22, 4.0);
    if (reaches(t, dt, 117.5)) narrate(TEXT_CUTSCENEWIN1X23, 5.0);
    // The last line runs until 122.5 s, so a second of silence is left before the scene ends.
    if (reaches(t, dt, 123.5)) finish();

    ContextCutscene::tickContents(t, dt);
}
