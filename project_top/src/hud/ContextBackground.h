#pragma once

#include "blend/ContextBlender.h"
#include "core/Vec3.h"

// The scrolling star field behind the play field. For now it only keeps the
// scroll velocity and hyperspace mode it was last given and draws nothing;
// its camera is the one that the game's shakes roll.
class ContextBackground : public ContextBlender {
    JEX_DECLARE_CLASS()

public:
    // Sends the new velocity to the clients; the server's copy never changes.
    void setVelocity(Vec3 velocity, bool bHyperspace);
    void local_setVelocity(Vec3 velocity, bool bHyperspace);

    Vec3 _velocity;
    bool _bHyperspace = false;
};
