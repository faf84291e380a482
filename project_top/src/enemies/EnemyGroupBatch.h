#pragma once

#include <cstdint>

#include "enemies/EnemyGroup.h"
#include "enemies/EnemyWaitingList.h"

// A group that keeps at most _n members in play and lets a queued member in
// whenever one is gone. It pays no group bonus unless its creator asks.
class EnemyGroupBatch : public EnemyGroup {
    JEX_DECLARE_CLASS()

public:
    EnemyGroupBatch();

    // On the server tops the members up to _n, then the group's tick. A dead
    // member keeps its place until it is released.
    void tick(double t, double dt) override;
    // The enemy's state, then the waiting list.
    void serializeState(Packet& packet) override;
    // No member in play and none waiting.
    bool isFinished() override;

    // The set-up call, in place of the group's construct call.
    void setCount(int n);
    // Queues a member, dormant, on every peer.
    void addMember(Enemy* member);

    void local_setCount(int n);
    void local_queueMember(Enemy* member);

    EnemyWaitingList _waiting{this};
    int32_t _n = 0;
};
