#pragma once

#include "anim/InterpolatedValue.h"
#include "anim/InterpolatedVector.h"
#include "blend/ContextBlender.h"
#include "core/ObjectRef.h"
#include "core/Vec3.h"

class Starfield;

// The scrolling star field behind the play field. Its camera moves at an
// eased velocity and wraps every WRAP_HEIGHT units, so that the tiled stars
// drift without end; in hyperspace a second star field fades in over the
// first. The camera is also the one that the game's shakes roll.
class ContextBackground : public ContextBlender {
    JEX_DECLARE_CLASS()

public:
    // The height after which the camera's rest position wraps: a whole number
    // of star field tiles, so the picture continues without a jump.
    static constexpr float WRAP_HEIGHT = 762.0f;
    // Velocities beyond this, in units per second, are cut to it.
    static constexpr float MAX_SPEED = 4096.0f;
    // Seconds an ease of the velocity or of the hyperspace level takes.
    static constexpr float EASE_SECONDS = 4.0f;

    ContextBackground();
    ~ContextBackground() override;

    // Sends the new velocity to the clients (z is not sent); the server's
    // copy never changes. A non-finite component makes the call do nothing.
    void setVelocity(Vec3 velocity, bool bHyperspace);
    void local_setVelocity(Vec3 velocity, bool bHyperspace);

    // The layers, then on a client the eases and the camera's scroll.
    void tickContents(double t, double dt) override;
    // A client with the debug features unlocked shows a translucent blue
    // rectangle instead of its stars, so the server's debug view shows through.
    void drawContents() override;

    // 0 normal flight, 1 hyperspace.
    InterpolatedValue _hyperspaceLevel;
    // Owned as a child; only on clients with a detail setting above 0. Held
    // by a reference that clears itself, since a server's message may delete
    // the child.
    ObjectRefTo<Starfield> _hyperspaceLayer{this};
    // Units per second.
    InterpolatedVector _velocity;
};
