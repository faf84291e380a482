#include "weapons/WeaponLightningFrier.h"

#include <algorithm>

#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "weapons/BulletLightning.h"
#include "world/Angles.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponLightningFrier, 0x5a7f79ceu, WeaponBeam, Creation::SENT);

// The type's own level call; levels travel in the base's call, whose body
// reaches the same operation. Registered so that every peer's class index
// holds it.
JEX_DECLARE_REMOTE_CALL(WeaponLightningFrierSetPowerLevelCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WeaponLightningFrier::local_setPowerLevel, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(WeaponLightningFrierSetPowerLevelCall, 0xa4a7d3c2u);

namespace {

constexpr float kCone = kPi / 16.0f;
constexpr float kLean = kPi / 32.0f;

// Damage per pulse and thickness of levels 0 to 10; level 20 and up has its
// own row.
struct Strength {
    int amount;
    float thickness;
};

constexpr Strength kStrengths[11] = {
    {40, 0.5f},  {90, 0.6f},  {150, 0.7f}, {220, 0.8f}, {300, 0.9f}, {390, 1.0f},
    {245, 0.6f}, {300, 0.7f}, {360, 0.8f}, {425, 0.9f}, {495, 1.0f},
};
constexpr Strength kTop = {500, 1.0f};

}  // namespace

WeaponLightningFrier::WeaponLightningFrier() {
    paceAs(LIGHTNING_FRIER);
}

void WeaponLightningFrier::local_setPowerLevel(int level) {
    Weapon::local_setPowerLevel(level);
    dropBeams();
    if (level < 0) return;
    if (level >= 20) {
        addBeam<BulletLightning>(0.0f, 20.0f, kHeadingUp, kCone, kTop.amount, kTop.thickness);
        addBeam<BulletLightning>(18.0f, -15.0f, kHeadingUp - kLean, kCone, kTop.amount,
                                 kTop.thickness);
        addBeam<BulletLightning>(-18.0f, -15.0f, kHeadingUp + kLean, kCone, kTop.amount,
                                 kTop.thickness);
        return;
    }
    const Strength& s = kStrengths[std::min(level, 10)];
    if (level <= 5) {
        addBeam<BulletLightning>(0.0f, 20.0f, kHeadingUp, kCone, s.amount, s.thickness);
    } else {
        addBeam<BulletLightning>(10.0f, 10.0f, kHeadingUp - kLean, kCone, s.amount, s.thickness);
        addBeam<BulletLightning>(-10.0f, 10.0f, kHeadingUp + kLean, kCone, s.amount, s.thickness);
    }
}
