#pragma once

#include <cstddef>

#include "core/Vec3.h"
#include "enemies/Collectible.h"

class PlayerInfo;
class PlayerObject;
class Skin;
class Texture;
class Weapon;

// What the power-ups, gift boxes and atoms, share: each falls straight down at
// 50 to 100 units/s from where it is constructed and ends below the view, and
// each client animates its own copy from a phase of its own.
class CollectiblePowerUp : public Collectible {
public:
    // The level whose reaching earns "Max power!".
    static constexpr int MAX_POWER_LEVEL = 20;

    // Touch test, fall, the server's end below the view; on a client the
    // phase moves on by dt (wrapping at 1) and the kind animates.
    void tick(double t, double dt) override;
    // The point value, the kind's reward to a ship that carries a weapon, the
    // kind's sound and the wave's count of power-ups collected.
    void local_touch(HitCircle* areaTouched) override;

    // A client's frame of an animation texture at the phase; the last skin is
    // never chosen. Null for a texture without skins.
    static Skin* frameOf(const Texture* texture, float phase);
    // The number of that frame in an animation of frames skins (at least one).
    static std::size_t frameNumber(std::size_t frames, float phase);

    // Where the animation stands, 0 to 1; cosmetic, so it starts anywhere.
    float _animPhase;
    Vec3 _velocity;

protected:
    CollectiblePowerUp();
    // Places the power-up and starts its fall at a speed from the shared
    // generator; the wave counts it among its power-ups.
    void startFall(Vec3 where);
    // The kind's look at the current phase, inside the tick's client section.
    virtual void animate() = 0;
    // What the touch does to the ship's weapon and the player's bonuses.
    virtual void reward(PlayerInfo& player, PlayerObject& ship, const Weapon& weapon) = 0;
    // The sound that a touch plays.
    virtual const char* touchSound() const = 0;

private:
    // Below the bottom edge and out of view.
    bool hasFallenOut();
};
