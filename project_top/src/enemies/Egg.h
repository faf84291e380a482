#pragma once

#include "core/Packet.h"
#include "weapons/Bullet.h"

// The enemies' egg: launched from a point with a heading and a speed, it
// flies straight at constant velocity. On the server it ends out of view,
// breaks below its break line near the bottom of the play field (clients
// show the break and play its sound), and strikes the first player circle
// whose move since the last frame covers its point. It has no owner and
// deals damage 1 of type 0, which kills a ship in play that is not
// invincible.
class Egg : public Bullet {
    JEX_DECLARE_CLASS()

public:
    // The break line's random offset, from the process-wide generator.
    Egg();

    void tick(double t, double dt) override;
    // The game object's state, then the velocity's x and y.
    void serializeState(Packet& packet) override;

    // Places and launches the egg on every peer; z does not travel. The
    // picture is skin (2 when bBig, else 0) + (0 when bBigEndian, else 1) of
    // the texture "egg".
    void launch(float x, float y, float z, float heading, float speed, bool bBigEndian, bool bBig);
    void local_launch(Vec3 where, float heading, float speed, bool bBigEndian, bool bBig);
    // Sent by the server to the clients when the egg breaks.
    void breakEgg();
    // The break effect and the sound, on a client.
    void local_break();

    // The height below which the egg breaks.
    float breakLine() const;

    Vec3 _velocity;
    float _breakOffset = 0.0f;
};
