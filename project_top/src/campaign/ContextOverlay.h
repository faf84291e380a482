#pragma once

#include <cstdint>

#include "gfx/Context.h"

// A replicated screen that the root object shows instead of the game while
// it is set: the game is paused for everybody meanwhile. Only the server
// creates and releases overlays; a client that is done with the one its root
// shows (finished, or Escape pressed) asks the server to close it, at every
// network tick once the overlay is older than MIN_AGE.
class ContextOverlay : public Context {
    JEX_DECLARE_CLASS()

public:
    // Seconds an overlay is shown before a finish or a skip counts: earlier
    // ones are dropped, so that a key held from the game does not close it.
    static constexpr double MIN_AGE = 0.75;

    void tickContents(double t, double dt) override;
    // The current role's root shows this overlay, or no role is current (an
    // overlay that plays by itself, outside any game). Only that one may
    // show what lies behind it or play its scenes: a server's message may
    // place others anywhere in the tree, each of which would draw the whole
    // game again (inside the game, without end) or play a whole story,
    // every frame.
    bool isShown() const;

    // Escape went down while the overlay was shown and no chat entry was open.
    uint8_t _bSkipRequested = 0;
};
