#include "weapons/WeaponPlasmaRifle.h"

#include <algorithm>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "weapons/BulletPlasma.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponPlasmaRifle, 0x05424628u, WeaponBeam, Creation::SENT);

// The type's own level call; levels travel in the base's call, whose body
// reaches the same operation. Registered so that every peer's class index
// holds it.
JEX_DECLARE_REMOTE_CALL(WeaponPlasmaRifleSetPowerLevelCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WeaponPlasmaRifle::local_setPowerLevel, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(WeaponPlasmaRifleSetPowerLevelCall, 0x0932001cu);

namespace {

// Damage per pulse and thickness of levels 0 to 10, then of 20 and up.
struct PlasmaStrength {
    int amount;
    float thickness;
};

constexpr PlasmaStrength kPlasmaStrengths[12] = {
    {200, 0.3f},  {400, 0.4f},   {550, 0.5f},  {700, 0.6f},   {800, 0.7f},  {900, 0.75f},
    {1000, 0.8f}, {1100, 0.85f}, {1200, 0.9f}, {1300, 0.95f}, {1400, 1.0f}, {1600, 1.25f},
};

}  // namespace

WeaponPlasmaRifle::WeaponPlasmaRifle() {
    paceAs(PLASMA_RIFLE);
}

void WeaponPlasmaRifle::local_setPowerLevel(int level) {
    Weapon::local_setPowerLevel(level);
    dropBeams();
    if (level < 0) return;
    const PlasmaStrength& s = kPlasmaStrengths[level >= 20 ? 11 : std::min(level, 10)];
    addBeam<BulletPlasma>(0.0f, 20.0f, kPi / 2.0f, kPi / 8.0f, s.amount, s.thickness);
}
