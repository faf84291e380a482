/*
 * Lets a group's members in by portions: added members wait in a queue, and the server moves them
 * into the group while it has fewer than _n. setCount() does the group's construct work and
 * creates the queue, so it comes before addMember().
 */
#include "enemies/EnemyGroupBatch.h"

#include "core/RemoteCall.h"
#include "net/RoleSection.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyGroupBatch, 0x9de66903u, EnemyGroup, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyGroupBatchSetCountCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroupBatch::local_setCount, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(EnemyGroupBatchSetCountCall, 0x2d5d97abu);
JEX_DECLARE_REMOTE_CALL(EnemyGroupBatchAddMemberCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroupBatch::local_queueMember, CallArg::Object<Enemy>);
JEX_REGISTER_REMOTE_CALL(EnemyGroupBatchAddMemberCall, 0xf03ba115u);

EnemyGroupBatch::EnemyGroupBatch() {
    bGroupBonus = false;
}

void EnemyGroupBatch::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            while (countChildren() < _n && !_waiting.isEmpty()) _waiting.releaseFirstInto(this);
        }
    }
    // Runs after the refill, so the finish test sees the new members.
    EnemyGroup::tick(t, dt);
}

void EnemyGroupBatch::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    _waiting.serialize(packet);
}

bool EnemyGroupBatch::isFinished() {
    // An empty group with members still waiting is not finished.
    return EnemyGroup::isFinished() && _waiting.isEmpty();
}

void EnemyGroupBatch::setCount(int n) {
    EnemyGroupBatchSetCountCall(this, n).executeEverywhere();
}

// Not virtual: called through an EnemyGroup pointer, the base version adds the member at once,
// past the queue.
void EnemyGroupBatch::addMember(Enemy* member) {
    EnemyGroupBatchAddMemberCall(this, member).executeEverywhere();
}

void EnemyGroupBatch::local_setCount(int n) {
    EnemyGroup::local_construct();
    _n = n;
    _waiting.create();
}

void EnemyGroupBatch::local_queueMember(Enemy* member) {
    _waiting.queue(member);
}
