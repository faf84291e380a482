#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"

// A gift box flying straight across the screen at its own velocity: a box
// with a ribbon over it, each in a random colour, slowly spinning. Shot
// down it drops more coins the bigger it is and vanishes in a puff of its
// own colour with sleigh bells; the server lets it go once it has left the
// screen.
class Sleigh : public Enemy {
    JEX_DECLARE_CLASS()

public:
    // Spin, tilt, colours, points, the rare drops and the two skins.
    Sleigh();

    void tick(double t, double dt) override;
    // The box, then the ribbon over it.
    void draw() override;
    // The enemy's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;
    // The coins by size.
    void netPostReplicate() override;
    void local_die(GameObject* fromObject) override;

    // Replicated operation: runs here and on every peer.
    void construct(const Vec3& position, float speed, float heading, float scale);
    void local_construct(Vec3 position, float speed, float heading, float scale);

    // One coin for the smallest boxes up to five for full-size ones.
    static int coinsForScale(float scale);

    float _spinRate = 0.0f;
    Vec3 _velocity;
    Renderable _ribbon;
};
