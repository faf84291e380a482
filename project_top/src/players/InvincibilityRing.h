#pragma once

#include "players/ShipAttachment.h"

class RingQuad;

// The pulsing ring around a freshly spawned ship: while it lives the ship is
// invincible. Every peer counts its time down; only the server ends it, and
// only clients draw it, as a band in the player's own skin of "ring" that
// bursts outward and fades in its last π/8 seconds.
class InvincibilityRing : public ShipAttachment {
    JEX_DECLARE_CLASS()

public:
    // The length of the final burst.
    static constexpr double BURST_TIME = 0.39269908169872414;

    // The ring's own band, 64 segments with detail on and 32 without.
    InvincibilityRing();

    // The countdown; on the server its end, on a client the pulse and the
    // ship's position. No children.
    void tick(double t, double dt) override;
    // The game object's state, then the time left.
    void serializeState(Packet& packet) override;
    // The band in the owner's skin.
    void netPostReplicate() override;

    void construct(PlayerInfo* owner, double invincibilityTime);
    void local_construct(PlayerInfo* owner, double invincibilityTime);

    // The band's radii for the time left, in the order the band takes them:
    // first the rim's, which carries the skin's top row, then the inner
    // edge's.
    static void radiiAt(double timeLeft, float& first, float& second);

    RingQuad* band() const;

    double _invincibilityTime = 0.0;
};
