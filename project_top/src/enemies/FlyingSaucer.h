#pragma once

#include "core/Packet.h"
#include "enemies/Enemy.h"

class Texture;

// A saucer in four sizes that crosses the screen firing zig-zag shots
// straight down, in bursts that grow with the planet. Its size sets its
// scale, health, circle, points and the pitch of the hum it makes once when
// it comes into view; it bursts into sparks when shot down.
class FlyingSaucer : public Enemy {
    JEX_DECLARE_CLASS()

public:
    static constexpr int SIZE_COUNT = 4;

    // Attack rhythm, drops and the animation's texture.
    FlyingSaucer();

    void tick(double t, double dt) override;
    // The enemy's state, then the size; a size out of range fails the packet.
    void serializeState(Packet& packet) override;
    // Shots per burst from the planet, points from the size.
    void netPostReplicate() override;
    void local_die(GameObject* fromObject) override;
    void local_attack(float x, float y, float z, int attackType) override;

    // Replicated operation: runs here and on every peer.
    void construct(int size);
    void local_construct(int size);

    // The hum's pitch offset for a scale: half an octave down for the
    // smallest, none from the middle size up.
    static float humPitch(float scale);

    float _shotSpeed = 256.0f;
    bool _bEngineSoundPending = true;
    int32_t _size = 0;
    Texture* _animTexture = nullptr;
    float _animPhase = 0.0f;

private:
    void animate(double dt);
};
