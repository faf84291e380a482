#pragma once

#include <cstdint>

#include "core/Packet.h"
#include "game/GameObject.h"

// The base of the items that enemies drop and players pick up: coins, food,
// gift boxes and power-up atoms, as far as the enemies need them: an item
// of a type, placed where its enemy died, falling at its own velocity until
// the server lets it go below the view.
class Collectible : public GameObject {
    JEX_DECLARE_CLASS()

public:
    void tick(double t, double dt) override;
    // The game object's state, then the type and the velocity's x and y.
    void serializeState(Packet& packet) override;

    // Places the item on this peer.
    void place(const Vec3& where);
    // A power-up falls at a speed drawn from the shared generator and counts
    // in the wave's statistics; inside a body that runs on every peer.
    void startPowerupFall();

    int32_t _type = 0;
    Vec3 _velocity;
};

// An item type from a peer: a value outside [0, Count) fails the packet.
template <int Count>
struct CollectibleTypeArg {
    using Type = int32_t;
    static void serialize(Packet& packet, Type& value) {
        packet.doInt(value);
        if (packet.isReading() && (value < 0 || value >= Count)) {
            value = 0;
            packet.setReadError();
        }
    }
};
