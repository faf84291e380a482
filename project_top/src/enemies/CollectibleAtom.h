#pragma once

#include "enemies/CollectiblePowerUp.h"
#include "gfx/Renderable.h"

class Texture;

// A power-up atom: a touch raises the power level of the ship's weapon by
// one. An atom meant for one player shows a halo in that player's colour.
class CollectibleAtom : public CollectiblePowerUp {
    JEX_DECLARE_CLASS()

public:
    CollectibleAtom();

    // The halo while the atom is meant for a player, then the atom.
    void draw() override;
    // The collectible's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;

    // Places the atom on every peer and starts its fall; z does not travel.
    void construct(float x, float y, float z);
    void local_construct(Vec3 where);

    Texture* _texture;
    Renderable _halo;

protected:
    // The atom's frame and, while it is meant for a player, the halo.
    void animate() override;
    // One level more of the weapon the ship carries, its bonus, and "Max
    // power!" when that reaches the top level.
    void reward(PlayerInfo& player, PlayerObject& ship, const Weapon& weapon) override;
    const char* touchSound() const override;
};
