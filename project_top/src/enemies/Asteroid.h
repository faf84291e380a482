#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"

class Texture;

// A tumbling rock drifting across the screen in a straight line, a grey rock
// or a lava rock, in three sizes that set its health, scale, circle, points,
// coins and the pitch of its death. It turns through the frames of its
// texture faster the faster it flies, never attacks, and the server lets it
// go once it is out of view and leaving the screen.
class Asteroid : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 2;
    static constexpr int SIZE_COUNT = 3;

    Asteroid();

    void tick(double t, double dt) override;
    // The enemy's state, the velocity's x and y, the frame rate, the type
    // and the size; a type or size out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Texture, points and drops from the type, the size and the campaign.
    void netPostReplicate() override;
    void local_die(GameObject* fromObject) override;

    // Replicated operation: runs here and on every peer.
    void construct(int type, const Vec3& position, float speed, float heading, int size);
    void local_construct(int type, Vec3 position, float speed, float heading, int size);

    // The size's health and points on the current planet.
    static int healthFor(int size);
    static int pointsFor(int size);

    int32_t _type = 0;
    int32_t _size = 0;
    Vec3 _velocity;
    float _animPhase = 0.0f;
    float _animRate = 0.0f;
    Texture* _texture = nullptr;
};
