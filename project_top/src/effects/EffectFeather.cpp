#include "effects/EffectFeather.h"

#include <cmath>

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/Skin.h"

namespace {

// Seconds from the puff to the end of the drift.
constexpr double kLife = 2.0;

}  // namespace

EffectFeather::EffectFeather(float x, float y, float z, float angle, float distance)
    : _start(x, y, z), _end(x + distance * std::cos(angle), y + distance * std::sin(angle), z) {
    bSkipVisibility = true;
    skin = static_cast<Skin*>(JEX->_resourceManager->find("feather:0", true));
    position = _start;
    updateVisuals();
}

void EffectFeather::tick(double t, double dt) {
    _age += dt;
    const float k = float(std::fmin(_age / kLife, 1.0));
    // Eases out: fast from the puff, slow at the end.
    const float eased = 1.0f - (1.0f - k) * (1.0f - k);
    position = Vec3(_start.x + (_end.x - _start.x) * eased, _start.y + (_end.y - _start.y) * eased,
                    _start.z);
    updateVisuals();
    if (_age >= kLife) bDead = true;
}
