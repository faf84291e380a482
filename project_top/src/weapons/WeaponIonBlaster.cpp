/*
 * Fires a volley by table lookup: the power level picks a row of kPatterns, the row names a shot
 * kind for each slot, and kSlots gives the slot's offset and tilt. local_fire() walks the slots in
 * index order, spawns the filled ones and ends with the recoil.
 */
#include "weapons/WeaponIonBlaster.h"

#include "core/MathConstants.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"
#include "weapons/PlayerShots.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponIonBlaster, RuntimeClass::nameHash("WeaponIonBlaster"), Weapon,
                           Creation::SENT);

namespace {

constexpr float kTilt = kPi / 32.0f;

enum Kind { NO_SHOT, ION, STRONG };

// One slot of the fan: a centre shot, or a pair mirrored about x = 0 whose
// +x shot turns right by tilt steps.
struct Slot {
    float dx;
    float dy;
    int tilt;
};

// Indexed by SlotIndex, as are the columns of kPatterns, so all three must keep the same order.
// The last two slots share an offset and differ only in tilt.
constexpr Slot kSlots[] = {{0, 0, 0},   {7, 0, 0},    {10, -5, 0},
                           {10, -5, 1}, {20, -10, 2}, {20, -10, 3}};
enum SlotIndex { CENTRE, PAIR_7, PAIR_10_STRAIGHT, PAIR_10, PAIR_20, PAIR_20_OUTER, SLOT_COUNT };

// The shot kind in each slot, by pattern: levels 0 to 9, 10 to 19, 20 on.
constexpr Kind kPatterns[12][SLOT_COUNT] = {
    {ION, NO_SHOT, NO_SHOT, NO_SHOT, NO_SHOT, NO_SHOT},
    {NO_SHOT, ION, NO_SHOT, NO_SHOT, NO_SHOT, NO_SHOT},
    {ION, NO_SHOT, ION, NO_SHOT, NO_SHOT, NO_SHOT},
    {ION, NO_SHOT, NO_SHOT, ION, NO_SHOT, NO_SHOT},
    {STRONG, NO_SHOT, NO_SHOT, ION, NO_SHOT, NO_SHOT},
    {ION, NO_SHOT, NO_SHOT, ION, ION, NO_SHOT},
    {STRONG, NO_SHOT, NO_SHOT, ION, ION, NO_SHOT},
    {ION, NO_SHOT, NO_SHOT, STRONG, ION, NO_SHOT},
    {STRONG, NO_SHOT, NO_SHOT, STRONG, ION, NO_SHOT},
    {ION, NO_SHOT, NO_SHOT, STRONG, STRONG, NO_SHOT},
    {STRONG, NO_SHOT, NO_SHOT, STRONG, STRONG, NO_SHOT},
    {STRONG, NO_SHOT, NO_SHOT, STRONG, STRONG, STRONG},
};

// Level 14 gives row 10 and level 25 row 11. A negative level would come back unchanged and index
// before the table, so local_fire() tests for it first.
int patternOf(int powerLevel) {
    if (powerLevel < 10) return powerLevel;
    return powerLevel < 20 ? 10 : 11;
}

void spawnIon(Weapon& weapon, Kind kind, float x, float y, float z, float heading) {
    if (kind == STRONG) {
        PlayerShots::spawn<BulletIonBlasterStrong>(weapon, x, y, z, heading);
    } else {
        PlayerShots::spawn<BulletIonBlaster>(weapon, x, y, z, heading);
    }
}

}  // namespace

WeaponIonBlaster::WeaponIonBlaster() {
    paceAs(ION_BLASTER);
}

void WeaponIonBlaster::local_fire(float x, float y, float z) {
    if (_powerLevel >= 0) {
        const Kind* pattern = kPatterns[patternOf(_powerLevel)];
        for (int i = 0; i < SLOT_COUNT; ++i) {
            if (pattern[i] == NO_SHOT) continue;
            const Slot& slot = kSlots[i];
            // The centre has no mirror image; the pair code below would put two shots on the same
            // spot.
            if (i == CENTRE) {
                spawnIon(*this, pattern[i], x, y, z, kHalfPi);
                continue;
            }
            // Headings count counterclockwise, so subtracting turns right. For PAIR_20_OUTER the
            // turn is 3 · 5.625 = 16.875 degrees: the right shot leaves at 73.125 degrees, the
            // left at 106.875.
            const float turn = float(slot.tilt) * kTilt;
            spawnIon(*this, pattern[i], x + slot.dx, y + slot.dy, z, kHalfPi - turn);
            spawnIon(*this, pattern[i], x - slot.dx, y + slot.dy, z, kHalfPi + turn);
        }
    }
    // Outside the level test, so a negative level still recoils although it spawns no shot.
    PlayerShots::recoil(*this, "defaultWeaponSound", Vec3(x, y, z));
}
