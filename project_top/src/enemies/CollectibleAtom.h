#pragma once

#include "enemies/Collectible.h"
#include "gfx/Renderable.h"

class Texture;

// A power-up atom: it falls straight down at 50 to 100 units/s and ends
// below the view; a touch raises the power level of the ship's weapon by
// one. An atom meant for one player shows a halo in that player's colour.
class CollectibleAtom : public Collectible {
    JEX_DECLARE_CLASS()

public:
    CollectibleAtom();

    // Touch test, fall, the server's end below the view, the client's
    // animation and halo.
    void tick(double t, double dt) override;
    // The halo while the atom is meant for a player, then the atom.
    void draw() override;
    // The collectible's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;
    // The power-up, its bonuses, the sound and the wave's count of power-ups
    // collected.
    void local_touch(HitCircle* areaTouched) override;

    // Places the atom on every peer and starts its fall; z does not travel.
    void construct(float x, float y, float z);
    void local_construct(Vec3 where);

    Texture* _texture;
    float _animPhase;
    Renderable _halo;
    Vec3 _velocity;
};
