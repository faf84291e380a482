/*
 * Shows the star and its sign while a caller's script is read out. The constructor places the star
 * and starts the only camera move; tickContents places the sign on every tick, starts the script
 * lines at their times and closes the scene. Fade and end depend on the fade time alone, not on
 * the script, so the caller must choose a time after the last line has run out.
 */
#include "cutscenes/CutsceneYolkSite.h"

#include <cmath>
#include <utility>

#include "cutscenes/PropYolkStar.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "widgets/Starfield.h"

namespace {

// The screen and the music are dark this long after the fade starts, and
// the scene ends then.
constexpr double kFadeLength = 2.0;

}  // namespace

CutsceneYolkSite::CutsceneYolkSite(int stage, std::vector<Line> script, double fadeTime)
    : _script(std::move(script)), _fadeTime(fadeTime) {
    const float halfW = Camera::halfWidth();
    addToBubbleLayer(new Starfield(false));
    auto* star = new PropYolkStar(stage);
    _star.set(star);
    const Vec3 starAt(4.0f * halfW, 0.0f, 0.0f);
    star->set(nullptr, &starAt, nullptr, nullptr);
    star->moveEye(-30.0f, 55.0f, 0.0f);
    addToBubbleLayer(star);
    auto* sign = new Renderable();
    _sign.set(sign);
    const Vec3 mirrored(-1.0f, 1.0f, 1.0f);
    // Only the skin and the mirroring are set here; the position comes from the first tick.
    sign->set(findResource<Skin>("underConstruction:0"), nullptr, nullptr, &mirrored);
    addToBubbleLayer(sign);
    startCameraMove(4.0f * halfW, 0.0f, 20.0, 2);
}

void CutsceneYolkSite::tickContents(double t, double dt) {
    const float halfW = Camera::halfWidth();
    const float halfH = Camera::halfHeight();
    // The sign stands 0.4 half widths left of the star and swings 4 units up and down, once in
    // about 6.3 s.
    const Vec3 signAt(3.6f * halfW, -0.6f * halfH + 4.0f * float(std::cos(t)), 0.0f);
    if (Renderable* sign = _sign.get()) sign->set(nullptr, &signAt, nullptr, nullptr);
    for (const Line& line : _script) {
        if (reaches(t, dt, line.time)) narrate(line.text, line.duration);
    }
    if (reaches(t, dt, _fadeTime)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, _fadeTime + kFadeLength)) finish();
    ContextCutscene::tickContents(t, dt);
}
