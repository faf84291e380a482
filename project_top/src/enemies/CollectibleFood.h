#pragma once

#include "enemies/Collectible.h"

// A food item of one of nine types, worth 1 to 10 food units and 100 to
// 12800 points, that a dying enemy drops. It bursts out, spins, falls and
// bounces by the coins' drop law; a touch pays its points and adds its food
// units to the player's food, and type 8 also gives the "Super size me!"
// bonus.
class CollectibleFood : public Collectible {
    JEX_DECLARE_CLASS()

public:
    static constexpr int TYPE_COUNT = 9;

    CollectibleFood();

    // Touch test, spin, fall and the server's bounces.
    void tick(double t, double dt) override;
    // The collectible's state, then the type and the velocity's x and y. A
    // type out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Food units, point value and picture of the type; the food units count
    // as spawned in the wave.
    void netPostReplicate() override;
    // Points, food, the bonus of type 8, a client's eating sound and the
    // wave's count of food collected.
    void local_touch(HitCircle* areaTouched) override;

    // Type and place on every peer, then the launch; z does not travel.
    void construct(int type, float x, float y, float z);
    void local_construct(int type, Vec3 where);
    // The server's position and velocity after a bounce, on every peer.
    void setMotion(const Vec3& where, const Vec3& velocity);
    void local_setMotion(Vec3 where, Vec3 velocity);

    Vec3 _acceleration{0.0f, -256.0f, 0.0f};
    int32_t _foodValue = 0;
    // One of the kinds from the start: a server may call on a spawned item
    // before, or instead of, constructing it.
    int32_t _type = 0;
    Vec3 _velocity;
    float _spinRate;
    float _spinAngle;
};
