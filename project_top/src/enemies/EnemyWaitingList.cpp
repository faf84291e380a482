#include "enemies/EnemyWaitingList.h"

#include "enemies/EnemyGroup.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/ReplicatedSpawn.h"

void EnemyWaitingList::create() {
    if (_list.get()) return;
    auto* list = new JexBase;
    _list.hold(list);
    ReplicatedSpawn::registerMade(list);
}

void EnemyWaitingList::queue(Enemy* member) {
    JexBase* list = _list.get();
    if (!list || !member || member->_parent) return;
    list->netAddChild(member);
    member->GameObject::setDormant(true);
}

void EnemyWaitingList::releaseFirstInto(EnemyGroup* group) {
    JexBase* list = _list.get();
    auto* first = list ? static_cast<JexBase*>(list->_firstChild) : nullptr;
    if (!first) return;
    list->netRemoveChild(first);
    // Only enemies are queued; anything else a faulty peer put here leaves.
    if (!first->getClass()->isKindOf(&Enemy::classInfo)) return;
    auto* member = static_cast<Enemy*>(first);
    member->GameObject::setDormant(false);
    group->EnemyGroup::addMember(member);
}

// The members of a list that goes with its owner stay in it and go along.
bool EnemyWaitingList::isEmpty() const {
    const JexBase* list = _list.get();
    return !list || !list->_firstChild || list->isGoing();
}

void EnemyWaitingList::serialize(Packet& packet) {
    _list.serializeHeld(packet, &OwningRef::isBareContainer);
}
