/*
 * Plays a narrated look at the star. The constructor builds the scene to the left of the start and
 * sends the camera there; each tick then places the sign, starts the lines that are due, and fades
 * out two seconds before it finishes.
 */
#include "cutscenes/CutsceneMeanwhile4.h"

#include <cmath>

#include "cutscenes/PropYolkStar.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "language/TextIds.h"
#include "widgets/Starfield.h"

namespace {

// The finished star's construction stage.
constexpr int kStageFinished = 3;

}  // namespace

CutsceneMeanwhile4::CutsceneMeanwhile4() {
    const float halfW = Camera::halfWidth();
    useMusic("musicYolk");
    addToBubbleLayer(new Starfield(false));
    auto* star = new PropYolkStar(kStageFinished);
    _star.set(star);
    const Vec3 starAt(-2.0f * halfW, 0.0f, 0.0f);
    star->set(nullptr, &starAt, nullptr, nullptr);
    // The eye glides there once the scene ticks, not while it waits.
    star->moveEye(-30.0f, 55.0f, 0.0f);
    addToBubbleLayer(star);
    auto* sign = new Renderable();
    _sign.set(sign);
    sign->set(findResource<Skin>("grandOpening:0"), nullptr, nullptr, nullptr);
    addToBubbleLayer(sign);
    // Aims at the star's own x, so the star ends up in the middle of the view. The move takes 10
    // seconds, and the first line starts as it ends.
    startCameraMove(-2.0f * halfW, 0.0f, 10.0, 2);
}

void CutsceneMeanwhile4::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // The sign's posts end above the narrator's two lines, so that it hides
    // no word of theirs.
    const Vec3 signAt(-2.4f * halfW, -0.4f * halfH + 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);
    const struct {
        double time;
        int text;
        double duration;
    } lines[] = {{10.0, TEXT_CUTSCENEMEANWHILE4X1, 3.0}, {14.0, TEXT_CUTSCENEMEANWHILE4X2, 3.0},
                 {18.0, TEXT_CUTSCENEMEANWHILE4X3, 4.0}, {23.0, TEXT_CUTSCENEMEANWHILE4X4, 3.0},
                 {27.0, TEXT_CUTSCENEMEANWHILE4X5, 3.0}, {31.0, TEXT_CUTSCENEMEANWHILE4X6, 3.0},
                 {35.0, TEXT_CUTSCENEMEANWHILE4X7, 3.0}, {40.0, TEXT_CUTSCENEMEANWHILE4X8, 3.0}};
    // The whole table is checked on each tick. A new line must start after the one before has
    // ended: the third runs from 18 to 22, the fourth starts at 23.
    for (const auto& line : lines) {
        if (reaches(t, dt, line.time)) narrate(line.text, line.duration);
    }
    if (reaches(t, dt, 45.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 47.0)) finish();
    ContextCutscene::tickContents(t, dt);
}
