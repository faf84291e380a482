#include "cutscenes/CutsceneFoodDetour.h"

#include <cmath>

#include "cutscenes/PropSpaceship.h"
#include "effects/EffectResources.h"
#include "game/GameObject.h"
#include "gfx/Quad.h"
#include "language/TextIds.h"
#include "menu/Starfield.h"

namespace {

// Sine ease in and out.
constexpr uint32_t kCurveSine = 5;

}  // namespace

CutsceneFoodDetour::CutsceneFoodDetour() : _progress(kCurveSine, 1.0f, true, false) {
    const float halfW = float(viewWidth() / 2);
    const float halfH = float(viewHeight() / 2);
    const struct {
        float x, y, tx, ty;
    } points[] = {{-0.3f * halfW, -1.3f * halfH, 0.0f, 200.0f},
                  {-0.1f * halfW, 0.1f * halfH, 100.0f, 100.0f},
                  {1.3f * halfW, 0.5f * halfH, 200.0f, 0.0f},
                  {1.3f * halfW, 0.5f * halfH, -200.0f, 0.0f},
                  {0.25f * halfW, 0.5f * halfH, -100.0f, 100.0f},
                  {0.0f, 1.5f * halfH, 0.0f, 50.0f}};
    for (const auto& p : points) _path.addPoint(Vec3(p.x, p.y, 0.0f), Vec3(p.tx, p.ty, 0.0f));
    _bubbleLayer->addChild(new Starfield(false));
    _ship = new PropSpaceship();
    _speaker = _ship;
    _bubbleLayer->addChild(_ship);
    _roadSign = new Renderable();
    _roadSign->set(EffectResources::findSkin("roadSignFood:0"), nullptr, nullptr, nullptr);
    _bubbleLayer->addChild(_roadSign);
}

void CutsceneFoodDetour::moveTo(float target, float rate) {
    logAction("ship moves to %.2f", double(target));
    _progress.setTarget(target, rate);
}

void CutsceneFoodDetour::tickContents(double t, double dt) {
    const Vec3 signAt(0.0f, 4.0f * float(std::cos(t)), 0.0f);
    _roadSign->set(nullptr, &signAt, nullptr, nullptr);
    _progress.tick(t, dt);
    float heading = 0.0f;
    const Vec3 shipAt = _path.evaluateNormalized(_progress.value, &heading);
    _ship->set(nullptr, &shipAt, nullptr, nullptr);
    _ship->setHeading(heading);

    if (reaches(t, dt, 2.0)) moveTo(0.2f, 1.0f / 3.0f);
    if (reaches(t, dt, 4.0)) thrust(0.25f);
    if (reaches(t, dt, 8.0)) {
        moveTo(0.5f, 0.2f);
        thrust(1.0f);
    }
    if (reaches(t, dt, 11.0)) narrate(TEXT_CUTSCENEFOODDETOUR1, 3.0);
    if (reaches(t, dt, 12.0)) {
        logAction("sound skid");
        GameObject::playSoundAt(EffectResources::findSound("skid"),
                                Vec3(float(viewWidth() / 2), 0.0f, 0.0f), 0.0f, 0.0f);
    }
    if (reaches(t, dt, 15.0)) {
        narrate(TEXT_CUTSCENEFOODDETOUR2, 3.0);
        moveTo(0.75f, 0.0f);
    }
    if (reaches(t, dt, 19.0)) thrust(0.25f);
    if (reaches(t, dt, 20.0)) bubble(TEXT_CUTSCENEFOODDETOUR3, 3.0, true);
    if (reaches(t, dt, 24.0)) narrate(TEXT_CUTSCENEFOODDETOUR4, 3.0);
    if (reaches(t, dt, 28.0)) bubble(TEXT_CUTSCENEFOODDETOUR5, 3.0, true);
    if (reaches(t, dt, 31.0)) narrate(TEXT_CUTSCENEFOODDETOUR6, 3.0);
    if (reaches(t, dt, 35.0)) narrate(TEXT_CUTSCENEFOODDETOUR7, 3.0);
    if (reaches(t, dt, 39.0)) narrate(TEXT_CUTSCENEFOODDETOUR8, 4.0);
    if (reaches(t, dt, 44.0)) narrate(TEXT_CUTSCENEFOODDETOUR9, 3.0);
    if (reaches(t, dt, 48.0)) bubble(TEXT_CUTSCENEFOODDETOUR10, 2.0, true);
    if (reaches(t, dt, 50.0)) bubble(TEXT_CUTSCENEFOODDETOUR11, 3.0, true);
    if (reaches(t, dt, 53.0)) {
        moveTo(1.0f, 0.0f);
        thrust(1.0f);
    }
    if (reaches(t, dt, 58.0)) {
        fadeOut();
        fadeMusic(1.0);
    }
    if (reaches(t, dt, 60.0)) finish();
    ContextCutscene::tickContents(t, dt);
}

void CutsceneFoodDetour::thrust(float target) {
    logAction("thrust %.2f", double(target));
    _ship->setThrust(target, 0.0f);
}
