#pragma once

#include <cstdint>

#include "hud/ContextOverlay.h"

// The overlay of story scenes: type 1 the opening scenes, types 2 to 13 the
// scenes before star systems 1 to 12. Until the scenes exist it shows
// nothing and counts as finished at once, so that the client asks the
// server to close it as soon as an overlay may be closed.
class OverlayStack : public ContextOverlay {
    JEX_DECLARE_CLASS()

public:
    static constexpr int FIRST_TYPE = 1;
    static constexpr int LAST_TYPE = 13;

    void tickContents(double t, double dt) override;
    // The type; one from a peer outside 1 to 13 fails the packet.
    void serializeState(Packet& packet) override;

    void setType(int type);
    void local_setType(int type);

    int32_t _type = 0;
};
