#pragma once

#include "enemies/CollectiblePowerUp.h"
#include "gfx/Renderable.h"
#include "world/WeaponType.h"

class Texture;

// A gift box in the colours of one of the seven weapons (type 0 to 6). A
// touch switches the ship to that weapon at its current power level, or, when
// the ship already carries it, raises the level by one.
class CollectibleGift : public CollectiblePowerUp {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = WEAPON_TYPE_COUNT;

    CollectibleGift();

    // The box, then the bow over it.
    void draw() override;
    // The collectible's state, then the type and the velocity's x and y. A
    // type out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Box and bow colours of the type.
    void netPostReplicate() override;

    // Weapon type and place on every peer, then the fall; z does not travel.
    void construct(int weaponType, float x, float y, float z);
    void local_construct(int weaponType, Vec3 where);

    Texture* _boxTexture;
    Texture* _bowTexture;
    Renderable _bow;
    // One of the kinds from the start: a server may call on a spawned item
    // before, or instead of, constructing it.
    int32_t _type = 0;

protected:
    // The box's and the bow's frames.
    void animate() override;
    // The switch to the gift's weapon at the ship's level, one level more
    // (and "Max power!" on reaching the top) when it carries that weapon
    // already, and the switch's bonus.
    void reward(PlayerInfo& player, PlayerObject& ship, const Weapon& weapon) override;
    const char* touchSound() const override;
};
