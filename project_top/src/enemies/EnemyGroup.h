#pragma once

#include <cstdint>

#include "enemies/Enemy.h"
#include "world/MotionGroup.h"

// An enemy without a body of its own: it holds other enemies or groups as its
// children, moves them as one formation with its own motion driver, decides
// on the server when it is finished and then pays the "Pecking order" bonus
// when its members were shot down in order. Members fly in the group's frame
// through their motion driver's group reference.
//
// The finish flags and the kill bookkeeping are the server's decision data:
// they are not replicated and only the server reads them.
class EnemyGroup : public Enemy, public MotionGroup {
    JEX_DECLARE_CLASS()

public:
    // A group does not count in the wave's enemy statistics.
    EnemyGroup();

    // Moves by its own driver; on the server ends when finished (paying the
    // bonus first); then the members tick.
    void tick(double t, double dt) override;
    // Stores the flag and passes it to every live member.
    void local_setDormant(bool bDormant) override;
    const AnimatorSequence* groupMotion() const override { return _motion; }

    // Whether the group has no member left.
    virtual bool isFinished();
    // Server only, before the member is marked dead.
    virtual void onMemberKilled(Enemy* member);
    // Appends the member and points its motion driver at this group. A
    // member that already has a parent is refused as a faulty message.
    virtual void local_addMember(Enemy* member);

    // Replicated operations: each runs here and on every peer.
    void construct();
    void addMember(Enemy* member);
    void setDormant(bool bDormant);

    // The enemy's construct work, then the driver moves with an enclosing
    // group.
    void local_construct();

    bool bFinishWhenEmpty = true;
    bool bGroupBonus = true;
    int32_t killCount = 0;
    bool bKilledInOrder = true;

private:
    void followMotion();
    void finishOnServer();
    void payGroupBonus();
};
