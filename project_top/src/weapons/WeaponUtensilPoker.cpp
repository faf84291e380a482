#include "weapons/WeaponUtensilPoker.h"

#include "core/MathConstants.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletUtensilForkStrong.h"
#include "weapons/PlayerShots.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponUtensilPoker, 0x91f7945cu, Weapon, Creation::SENT);

// The type's own fire call; its shots travel in the base's fire call, whose
// body reaches the same operation. Registered so that every peer's class
// index holds it.
JEX_DECLARE_REMOTE_CALL(WeaponUtensilPokerFireCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Weapon::local_fireAt, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(WeaponUtensilPokerFireCall, 0x80fe2205u);

namespace {

constexpr float kStep = kPi / 64.0f;

enum ForkKind { NO_FORK, PLAIN_FORK, STRONG_FORK };

// The pairs: offset of the right fork and angular step in units of π/64.
struct Pair {
    float dx;
    float dy;
    float steps;
};

constexpr Pair kPair7 = {7, 0, 1};
constexpr Pair kPair10Narrow = {10, -5, 1};
constexpr Pair kPair10 = {10, -5, 2};
constexpr Pair kPair20 = {20, -10, 4};
constexpr Pair kPair30 = {30, -15, 6};

// Kinds by pattern (levels 0 to 9, 10 to 19, 20 on): centre, pair 10,
// pair 20, pair 30. Levels 0 to 2 have slots of their own (below).
struct Pattern {
    ForkKind centre;
    ForkKind pair10;
    ForkKind pair20;
    ForkKind pair30;
};

constexpr Pattern kForkPatterns[12] = {
    {},
    {},
    {},
    {PLAIN_FORK, PLAIN_FORK, NO_FORK, NO_FORK},
    {STRONG_FORK, PLAIN_FORK, NO_FORK, NO_FORK},
    {PLAIN_FORK, PLAIN_FORK, PLAIN_FORK, NO_FORK},
    {STRONG_FORK, PLAIN_FORK, PLAIN_FORK, NO_FORK},
    {PLAIN_FORK, STRONG_FORK, PLAIN_FORK, NO_FORK},
    {STRONG_FORK, STRONG_FORK, PLAIN_FORK, NO_FORK},
    {PLAIN_FORK, STRONG_FORK, STRONG_FORK, NO_FORK},
    {STRONG_FORK, STRONG_FORK, STRONG_FORK, NO_FORK},
    {STRONG_FORK, STRONG_FORK, STRONG_FORK, PLAIN_FORK},
};

int forkPatternOf(int powerLevel) {
    if (powerLevel < 10) return powerLevel;
    return powerLevel < 20 ? 10 : 11;
}

void spawnFork(Weapon& weapon, ForkKind kind, float x, float y, float z, float heading) {
    if (kind == STRONG_FORK) {
        PlayerShots::spawn<BulletUtensilForkStrong>(weapon, x, y, z, heading);
    } else if (kind == PLAIN_FORK) {
        PlayerShots::spawn<BulletUtensilFork>(weapon, x, y, z, heading);
    }
}

// Both forks of a pair: the right one turns right by step + w·step.
void spawnPair(Weapon& weapon, ForkKind kind, const Pair& pair, int w, float x, float y, float z) {
    if (kind == NO_FORK) return;
    const float step = pair.steps * kStep;
    const float turn = step + float(w) * step;
    spawnFork(weapon, kind, x + pair.dx, y + pair.dy, z, kHalfPi - turn);
    spawnFork(weapon, kind, x - pair.dx, y + pair.dy, z, kHalfPi + turn);
}

}  // namespace

WeaponUtensilPoker::WeaponUtensilPoker() {
    paceAs(UTENSIL_POKER);
}

void WeaponUtensilPoker::serializeState(Packet& packet) {
    Weapon::serializeState(packet);
    _shotCount.serialize(packet);
}

int WeaponUtensilPoker::spreadPhase() const {
    static constexpr int kPhases[4] = {-1, 0, 1, 0};
    return kPhases[uint32_t(_shotCount) % 4u];
}

void WeaponUtensilPoker::local_fire(float x, float y, float z) {
    const int w = spreadPhase();
    switch (_powerLevel < 0 ? -1 : forkPatternOf(_powerLevel)) {
        case -1:
            break;
        case 0:
            spawnFork(*this, PLAIN_FORK, x, y, z, kHalfPi + float(w) * kStep);
            break;
        case 1:
            spawnPair(*this, PLAIN_FORK, kPair7, w, x, y, z);
            break;
        case 2:
            spawnFork(*this, PLAIN_FORK, x, y, z, kHalfPi);
            spawnPair(*this, PLAIN_FORK, kPair10Narrow, w, x, y, z);
            break;
        default: {
            const Pattern& pattern = kForkPatterns[forkPatternOf(_powerLevel)];
            spawnFork(*this, pattern.centre, x, y, z, kHalfPi);
            spawnPair(*this, pattern.pair10, kPair10, w, x, y, z);
            spawnPair(*this, pattern.pair20, kPair20, w, x, y, z);
            spawnPair(*this, pattern.pair30, kPair30, w, x, y, z);
            break;
        }
    }
    PlayerShots::recoil(*this, "forkWeaponSound", Vec3(x, y, z));
    ++_shotCount;
}
