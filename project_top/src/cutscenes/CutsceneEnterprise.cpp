/*
 * Runs two motions side by side: the ship follows a curve that also supplies its heading, and the
 * starship bobs around a fixed point. The camera starts far below and climbs to the origin over
 * about the same 10 seconds as the ship's flight. After that the scene is dialogue, placed by
 * crewBubble relative to the starship, because speechBubble would put it beside _speaker, which is
 * the ship here.
 */
#include "cutscenes/CutsceneEnterprise.h"

#include <cmath>

#include "audio/Sound.h"
#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "players/SpeechBubble.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/Starfield.h"
#include "world/GameObject.h"

namespace {

constexpr float kPathStart = 0.001f;
constexpr double kPathEnd = 10.001;

}  // namespace

CutsceneEnterprise::CutsceneEnterprise() {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    const Vec3 tangent(200.0f, 200.0f, 0.0f);
    // The curve climbs from -15.75 half-heights to 2, which is above the top edge of the resting
    // camera's view, so the ship ends out of sight.
    _path.addPoint(Vec3(-0.9f * halfW, -15.75f * halfH, 0.0f), tangent);
    _path.addPoint(Vec3(0.0f, 2.0f * Camera::halfHeight(), 0.0f), tangent);
    addToBubbleLayer(new Starfield(false));
    auto* ship = new PropSpaceship();
    _ship.set(ship);
    _speaker.set(ship);
    ship->setThrust(2.0f, 0.0f);
    addToBubbleLayer(ship);
    auto* starship = new Renderable();
    _starship.set(starship);
    starship->set(findResource<Skin>("enterprise:0"), nullptr, nullptr, nullptr);
    // Added after the ship, so the starship is drawn over it where they meet.
    addToBubbleLayer(starship);
    // This must come before startCameraMove, because placing the camera stops pending moves.
    setCameraPosition(0.0f, -24.0f * halfH);
    startCameraMove(0.0f, 0.0f, 10.0, 2);
}

void CutsceneEnterprise::crewBubble(const UString& text, double duration, float x, float y,
                                    float z) {
    auto* bubble = new SpeechBubble(0);
    // The offset counts from the resting point and not from the bobbing position, so a bubble
    // stays still while the starship moves up to 4 units either way.
    const Vec3 at(0.3f * Camera::halfWidth() + x, y, z);
    bubble->set(nullptr, &at, nullptr, nullptr);
    if (x < 0.0f) bubble->scale = Vec3(-1.0f, 1.0f, 1.0f);
    bubble->setText(text, duration);
    addToBubbleLayer(bubble);
    findResource<Sound>("speechBeep")->play();
}

void CutsceneEnterprise::tickContents(double t, double dt) {
    // The height is 4 at t = 0 and swings between 4 and -4 about every 6.28 seconds.
    const Vec3 starshipAt(0.3f * Camera::halfWidth(), 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* starship = _starship.get())
        starship->set(nullptr, &starshipAt, nullptr, nullptr);
    PropSpaceship* ship = _ship.get();
    if (ship && t >= double(kPathStart) && t <= kPathEnd) {
        float heading = 0.0f;
        // Time is mapped onto 0 to 1 along the path: t = 5.001 gives 0.5. The same call fills in
        // the heading.
        const Vec3 at = _path.evaluateNormalized((float(t) - kPathStart) / 10.0f, &heading);
        ship->set(nullptr, &at, nullptr, nullptr);
        ship->setHeading(heading);
    }
    if (reaches(t, dt, 1.001)) {
        logAction("sound hyperspaceEngine");
        GameObject::playSound(findResource<Sound>("hyperspaceEngine"));
    }
    // The captain speaks from the left, two crew members from the right.
    const struct {
        double time;
        int text;
        float x, y;
    } lines[] = {{10.001, TEXT_CUTSCENEENTERPRISE1, -50.0f, 45.0f},
                 {14.001, TEXT_CUTSCENEENTERPRISE2, -50.0f, 45.0f},
                 {17.001, TEXT_CUTSCENEENTERPRISE3, 10.0f, 40.0f},
                 {20.001, TEXT_CUTSCENEENTERPRISE4, -50.0f, 45.0f},
                 {23.001, TEXT_CUTSCENEENTERPRISE5, 80.0f, -10.0f},
                 {26.001, TEXT_CUTSCENEENTERPRISE6, -50.0f, 45.0f},
                 {29.001, TEXT_CUTSCENEENTERPRISE7, 10.0f, 40.0f},
                 {32.001, TEXT_CUTSCENEENTERPRISE8, -50.0f, 45.0f}};
    // Every bubble lasts 3 seconds and the times are at least 3 seconds apart, so no two crew
    // lines overlap.
    for (const auto& line : lines) {
        if (!reaches(t, dt, line.time)) continue;
        logAction("crew bubble %d at %.0f %.0f", line.text, double(line.x), double(line.y));
        crewBubble(MenuScreenLayout::text(line.text), 3.0, line.x, line.y, 0.0f);
    }
    if (reaches(t, dt, 37.001)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 39.001)) finish();
    ContextCutscene::tickContents(t, dt);
}
