#pragma once

#include "core/OwningRef.h"
#include "core/Packet.h"

class Enemy;
class EnemyGroup;
class JexBase;

// The queue of a stream or batch group: members not yet let in, dormant, as
// the children of a bare registered container that is a child of nothing, so
// they are neither ticked nor drawn.
class EnemyWaitingList {
public:
    // The owner holds the container; it goes with every member still
    // waiting when the list goes.
    explicit EnemyWaitingList(JexBase* owner) : _list(owner) {}
    EnemyWaitingList(const EnemyWaitingList&) = delete;
    EnemyWaitingList& operator=(const EnemyWaitingList&) = delete;

    // Makes and registers the container, inside a body that runs on every
    // peer; a list keeps the container it has.
    void create();
    // Puts the member to sleep at the end of the queue.
    void queue(Enemy* member);
    // The first waiting member wakes up and joins the group. Server side.
    void releaseFirstInto(EnemyGroup* group);
    // No member waits, or none can leave: the list goes with its owner.
    bool isEmpty() const;
    // The container as an object reference. A reference read that is not a
    // loose container, or that would replace the one held, fails the packet.
    void serialize(Packet& packet);

    OwningRefTo<JexBase> _list;
};
