#pragma once

#include <cstdint>

#include "core/ObjectRef.h"
#include "core/Packet.h"
#include "world/GameObject.h"

class HitCircle;
class PlayerInfo;

// The base of the items that players pick up by flying over them: coins,
// food, gift boxes and atoms. The server alone decides, once per frame, which
// ship touches the item: the first primary, active circle of an awake ship
// in the ship circle list that reaches the item (three quarters of its
// bounding radius count), and, while the item is meant for one player, only
// that player's ship. The touch runs on every peer: it pays the item's point
// value to the ship's owner and the server ends the item. Each kind adds its
// motion, its look and its own reward.
class Collectible : public GameObject {
    JEX_DECLARE_CLASS()

public:
    Collectible();

    // The touch test on the server, at the item's place at the start of the
    // frame, then the engine tick. Kinds move the item after this.
    void tick(double t, double dt) override;
    // The game object's state, then the player the item is meant for.
    void serializeState(Packet& packet) override;

    // The body of the touch call: the point value to the player whose ship
    // touched; the server ends the item. A circle that did not resolve on
    // this peer, or whose holder has no player, changes nothing.
    virtual void local_touch(HitCircle* areaTouched);

    // Senders of the item's remote calls.
    void touch(HitCircle* areaTouched);
    void setMeantFor(PlayerInfo* player);
    void local_setMeantFor(PlayerInfo* player);

    // The player whose ship holds the circle, or null.
    static PlayerInfo* toucherOf(const HitCircle* areaTouched);

    ObjectRefTo<PlayerInfo> _meantFor{this};

private:
    HitCircle* findToucher() const;
};
