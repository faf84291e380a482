/*
 * Plays the scene from two tables, one of ship flights and one of spoken lines, with single events
 * between them. The flights set the ship's position directly from the scene time, and matching
 * camera moves are queued at the same moments. The comets are separate props released once during
 * the second flight. If the ship is gone, its flights are skipped and the rest of the script still
 * runs.
 */
#include "cutscenes/CutsceneComets.h"

#include "anim/Interpolate.h"
#include "core/CosmeticRandom.h"
#include "core/Interpolation.h"
#include "core/MathConstants.h"
#include "cutscenes/PropComet.h"
#include "cutscenes/PropSpaceship.h"
#include "gfx/Camera.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

constexpr float kSixPi = 6 * kPi;
constexpr int kComets = 4;

// A flight of the ship along x over a range of scene time, in multiples of
// W/2.
struct Flight {
    // The range includes from and excludes to, so at 4.001 only the second flight applies.
    float from, to;
    float fromX, toX;
    float length;
    unsigned curve;
};

// Each flight starts at the x where the one before ended (4, 8, 10), so the ship never jumps.
// Between 12.001 and 82.001 no flight applies and it rests near 10 half-widths while the dialogue
// runs.
const Flight kFlights[] = {{0.001f, 4.001f, -2.0f, 4.0f, 4.0f, 5},
                           {4.001f, 8.001f, 4.0f, 8.0f, 4.0f, 0},
                           {8.001f, 12.001f, 8.0f, 10.0f, 4.0f, 2},
                           {82.001f, 84.001f, 10.0f, 12.0f, 2.0f, 1}};
// The flight in which the overtaken ship spins.
constexpr int kSpinFlight = 2;

}  // namespace

CutsceneComets::CutsceneComets() {
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setHeading(0.0f);
    addToBubbleLayer(ship);
}

void CutsceneComets::thrust(float target) {
    logAction("thrust %.2f", double(target));
    if (PropSpaceship* ship = _ship.get()) ship->setThrust(target, 0.0f);
}

// Four comets start behind the left edge of the view, one behind the other,
// the farther back the smaller, and race past the ship.
void CutsceneComets::comets() {
    logAction("comets");
    // The camera is already under way when the comets start, so the left edge comes from the
    // current view and not from the half-width alone.
    const float left = _camera->getVisibleRect(0.0f).left;
    // The ship covers 4 half-widths in 4 seconds on its second flight, an average of 1 per second;
    // the comets get 1.5 and so overtake it.
    const float speed = 1.5f * Camera::halfWidth();
    const float scales[kComets] = {0.5f, 5.0f / 12.0f, 1.0f / 3.0f, 0.25f};
    for (int k = 1; k <= kComets; ++k) {
        const float r = cosmeticRandom();
        // Comet k starts 100 * k behind the edge, the last one 400. For r from 0 to 1 its height
        // runs from -50 to 50.
        auto* comet =
            new PropComet(left - 100.0f * float(k), 100.0f * r - 50.0f, 0.0f, 0.0f, speed);
        comet->setScale(scales[k - 1]);
        addToBubbleLayer(comet);
    }
    playSound("cometWhoosh");
}

void CutsceneComets::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    PropSpaceship* ship = _ship.get();
    for (int k = 0; ship && k < int(sizeof kFlights / sizeof kFlights[0]); ++k) {
        const Flight& f = kFlights[k];
        if (t < double(f.from) || t >= double(f.to)) continue;
        const float u = (float(t) - f.from) / f.length;
        Vec3 at;
        interpolateVec3(at, Vec3(f.fromX * halfW, 0.0f, 0.0f), Vec3(f.toX * halfW, 0.0f, 0.0f), u,
                        f.curve);
        ship->set(nullptr, &at, nullptr, nullptr);
        if (k == kSpinFlight) {
            // The heading goes from 0 to -6 pi, three full turns, and squaring makes the spin die
            // away: when the eased value is 0.5, spin is 0.5 and the heading is already -4.5 pi,
            // three quarters of the way.
            const float spin = 1.0f - interpolate(5, 0.0f, 1.0f, u);
            ship->setHeading(-kSixPi * (1.0f - spin * spin));
        }
    }
    // An event at exactly 0 would be missed on a first tick where t equals dt, since reaches needs
    // t - dt below the time. The small offset avoids that.
    if (reaches(t, dt, 0.001)) startCameraMove(4.0f * halfW, 0.0f, 4.0, 0);
    if (reaches(t, dt, 4.001)) startCameraMove(8.0f * halfW, 0.0f, 4.0, 0);
    if (reaches(t, dt, 6.001)) comets();
    if (reaches(t, dt, 8.001)) {
        // Same target, length and curve as the third flight, so camera and ship slow down
        // together. The last flight has no camera move, which lets the ship fly out of the view.
        startCameraMove(10.0f * halfW, 0.0f, 4.0, 2);
        thrust(0.25f);
    }
    const struct {
        double time;
        int text;
        double duration;
        bool bBubble;
    } lines[] = {
        {13.001, TEXT_CUTSCENECOMETS1, 3.0, true},   {17.001, TEXT_CUTSCENECOMETS2, 3.0, false},
        {21.001, TEXT_CUTSCENECOMETS3, 3.0, false},  {25.001, TEXT_CUTSCENECOMETS4, 2.0, true},
        {28.001, TEXT_CUTSCENECOMETS5, 1.0, false},  {30.001, TEXT_CUTSCENECOMETS6, 3.0, false},
        {34.001, TEXT_CUTSCENECOMETS7, 2.0, true},   {37.001, TEXT_CUTSCENECOMETS8, 4.0, false},
        {41.001, TEXT_CUTSCENECOMETS9, 4.0, false},  {46.001, TEXT_CUTSCENECOMETS10, 4.0, false},
        {51.001, TEXT_CUTSCENECOMETS11, 3.0, true},  {55.001, TEXT_CUTSCENECOMETS12, 3.0, false},
        {61.001, TEXT_CUTSCENECOMETS13, 4.0, false}, {66.001, TEXT_CUTSCENECOMETS14, 2.0, true},
        {69.001, TEXT_CUTSCENECOMETS15, 4.0, false}, {74.001, TEXT_CUTSCENECOMETS16, 3.0, false},
        {78.001, TEXT_CUTSCENECOMETS17, 3.0, true}};
    // The times leave each text its full duration: the line at 37.001 lasts 4 seconds and ends at
    // 41.001, just when the next one starts.
    for (const auto& line : lines) {
        if (!reaches(t, dt, line.time)) continue;
        if (line.bBubble) {
            bubble(line.text, line.duration, false);
        } else {
            narrate(line.text, line.duration);
        }
    }
    if (reaches(t, dt, 82.001)) {
        thrust(1.0f);
        // The spin left the heading near -6 pi, which points the same way as 0, so the reset is
        // not seen as a turn.
        if (ship) ship->setHeading(0.0f);
    }
    if (reaches(t, dt, 85.001)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 87.001)) finish();
    ContextCutscene::tickContents(t, dt);
}
