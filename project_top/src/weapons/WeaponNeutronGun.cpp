/*
 * Fires a fixed formation straight up: the power level picks a row of kFormations, and
 * local_fire() spawns its entries in order until a negative kind or the row's end. Each entry is
 * an offset added to the firing point, and its kind selects the bullet class. The recoil follows
 * the shots.
 */
#include "weapons/WeaponNeutronGun.h"

#include "core/MathConstants.h"
#include "weapons/BulletNeutron.h"
#include "weapons/BulletNeutron1.h"
#include "weapons/BulletNeutron2.h"
#include "weapons/PlayerShots.h"

JEX_REGISTER_CLASS_BY_HASH(WeaponNeutronGun, RuntimeClass::nameHash("WeaponNeutronGun"), Weapon,
                           Creation::SENT);

namespace {

// One shot of a formation: its kind (0 to 2) and its offset from the origin;
// kind -1 ends a formation.
struct Shot {
    int kind;
    float dx;
    float dy;
};

// The longest formation fills its row and has no end marker, so the loop stops at the array bound.
// A shorter row needs its -1: the elements left out are zero, which would read as extra kind 0
// shots at the centre.
constexpr int kMaxShots = 5;

// The formations of levels 0 to 9, 10 to 19 and 20 on, in firing order.
constexpr Shot kFormations[12][kMaxShots] = {
    {{0, 0, 0}, {-1, 0, 0}},
    {{1, 0, 0}, {-1, 0, 0}},
    {{0, 10, -5}, {0, -10, -5}, {-1, 0, 0}},
    {{1, 0, 0}, {0, 14, -5}, {0, -14, -5}, {-1, 0, 0}},
    {{0, 0, 0}, {1, 14, -5}, {1, -14, -5}, {-1, 0, 0}},
    {{1, 0, 0}, {1, 14, -5}, {1, -14, -5}, {-1, 0, 0}},
    {{2, 0, 0}, {1, 14, -5}, {1, -14, -5}, {-1, 0, 0}},
    {{1, 0, 0}, {2, 14, -5}, {2, -14, -5}, {-1, 0, 0}},
    {{2, 0, 5}, {1, 14, -5}, {1, -14, -5}, {0, 24, -10}, {0, -24, -10}},
    {{2, 0, 5}, {1, 14, -5}, {1, -14, -5}, {1, 24, -10}, {1, -24, -10}},
    {{2, 0, 5}, {2, 14, -5}, {2, -14, -5}, {1, 24, -10}, {1, -24, -10}},
    {{2, 0, 5}, {2, 14, -5}, {2, -14, -5}, {2, 26, -10}, {2, -26, -10}},
};

// Levels 10 to 19 share row 10 and higher ones row 11; the caller must keep negative levels out,
// as they would index before the table.
int formationOf(int powerLevel) {
    if (powerLevel < 10) return powerLevel;
    return powerLevel < 20 ? 10 : 11;
}

void spawn(Weapon& weapon, int kind, float x, float y, float z) {
    switch (kind) {
        case 0:
            PlayerShots::spawn<BulletNeutron>(weapon, x, y, z, kHalfPi);
            break;
        case 1:
            PlayerShots::spawn<BulletNeutron1>(weapon, x, y, z, kHalfPi);
            break;
        default:
            PlayerShots::spawn<BulletNeutron2>(weapon, x, y, z, kHalfPi);
            break;
    }
}

}  // namespace

WeaponNeutronGun::WeaponNeutronGun() {
    paceAs(NEUTRON_GUN);
}

void WeaponNeutronGun::local_fire(float x, float y, float z) {
    if (_powerLevel >= 0) {
        // At level 3 this spawns kind 1 at the origin, then kind 0 at (14, -5) and (-14, -5), and
        // stops at the fourth entry.
        for (const Shot& shot : kFormations[formationOf(_powerLevel)]) {
            if (shot.kind < 0) break;
            spawn(*this, shot.kind, x + shot.dx, y + shot.dy, z);
        }
    }
    // Reached with a negative level as well, when no shot was spawned.
    PlayerShots::recoil(*this, "greenWeaponSound", Vec3(x, y, z));
}
