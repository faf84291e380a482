#pragma once

#include "enemies/EnemyGroup.h"
#include "enemies/EnemyWaitingList.h"

// A group that lets its queued members in one at a time: the first after an
// initial delay, each further one after a random gap between a minimum and a
// maximum. The server decides with the process-wide generator; every peer
// learns the releases through their calls.
class EnemyGroupStream : public EnemyGroup {
    JEX_DECLARE_CLASS()

public:
    // On the server the release timer, then the group's tick.
    void tick(double t, double dt) override;
    // The enemy's state, then the waiting list.
    void serializeState(Packet& packet) override;
    // No member in play and none waiting.
    bool isFinished() override;

    // The set-up call, in place of the group's construct call.
    void setRelease(double initialDelay, double separationDelayMin, double separationDelayMax);
    // Queues a member, dormant, on every peer.
    void addMember(Enemy* member);

    void local_setRelease(double initialDelay, double separationDelayMin,
                          double separationDelayMax);
    void local_queueMember(Enemy* member);

    EnemyWaitingList _waiting{this};
    double _releaseTimer = 0.0;
    double _separationDelayMin = 0.0;
    double _separationDelayMax = 0.0;

private:
    void releaseDue(double dt);
};
