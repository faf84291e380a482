#pragma once

#include "weapons/SuperWeapon.h"

// The launcher every ship carries: it launches a super missile, or a super
// mine when the current profile has the mine bombs unlocked (which only a
// solo game allows, so every peer takes the same branch).
class SuperWeaponMissile : public SuperWeapon {
    JEX_DECLARE_CLASS()

public:
    // A new, registered launcher of the owner, as the ship makes it in a
    // body that runs on every peer; it belongs to no parent.
    static SuperWeaponMissile* createFor(PlayerInfo* owner);

    // The projectile into the players' shot layer.
    void local_fire(float x, float y, float z) override;

private:
    template <class Projectile>
    void launch(const Vec3& origin);
};
