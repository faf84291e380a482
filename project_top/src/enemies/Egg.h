#pragma once

#include "core/Packet.h"
#include "game/GameObject.h"

// The enemies' egg: launched from a point with a heading and a speed, it
// flies straight at constant velocity; the server lets it go once it has
// fallen below its break line near the bottom of the play field or has left
// the view.
class Egg : public GameObject {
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

    Vec3 _velocity;
    float _breakOffset = 0.0f;

private:
    bool hasLeftPlay() const;
};
