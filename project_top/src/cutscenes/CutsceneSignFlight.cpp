#include "cutscenes/CutsceneSignFlight.h"

#include <cmath>

#include "cutscenes/PropSpaceship.h"
#include "files/Resources.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "widgets/Starfield.h"

namespace {

// Sine ease in and out.
constexpr uint32_t kCurveSine = 5;

}  // namespace

CutsceneSignFlight::CutsceneSignFlight(const std::vector<PathPoint>& path, const char* signSkin)
    : _progress(kCurveSine, 1.0f, true, false) {
    for (const PathPoint& p : path) {
        _path.addPoint(Vec3(p.x, p.y, 0.0f), Vec3(p.tangentX, p.tangentY, 0.0f));
    }
    _bubbleLayer->addChild(new Starfield(false));
    _ship = new PropSpaceship();
    _speaker = _ship;
    _bubbleLayer->addChild(_ship);
    _sign = new Renderable();
    _sign->set(findResource<Skin>(signSkin), nullptr, nullptr, nullptr);
    _bubbleLayer->addChild(_sign);
}

void CutsceneSignFlight::tickContents(double t, double dt) {
    const Vec3 signAt(0.0f, 4.0f * float(std::cos(t)), 0.0f);
    _sign->set(nullptr, &signAt, nullptr, nullptr);
    _progress.tick(t, dt);
    float heading = 0.0f;
    const Vec3 shipAt = _path.evaluateNormalized(_progress.value, &heading);
    _ship->set(nullptr, &shipAt, nullptr, nullptr);
    _ship->setHeading(heading);
    runScript(t, dt);
    ContextCutscene::tickContents(t, dt);
}

void CutsceneSignFlight::thrust(float target) {
    logAction("thrust %.2f", double(target));
    _ship->setThrust(target, 0.0f);
}

void CutsceneSignFlight::moveTo(float target, float rate) {
    logAction("ship moves to %.2f", double(target));
    _progress.setTarget(target, rate);
}
