#pragma once

#include "gfx/Context.h"

class BlenderCamera;

// The base of screens whose view moves or shakes: a context whose camera is
// a BlenderCamera. Derived screens shake it, append waypoints to it and move
// its rest position.
class ContextBlender : public Context {
    JEX_DECLARE_CLASS()

public:
    ContextBlender();

    BlenderCamera* blenderCamera() const;
};
