/*
 * Lets queued enemies into the group one at a time, on a countdown that only the server runs down.
 * setRelease and addMember send calls whose bodies run on every peer; setRelease has to come
 * first, because its body creates the waiting list, and queueing without one does nothing. After
 * that, each server tick may move the head of the list into the group ahead of the group's own
 * tick.
 */
#include "enemies/EnemyGroupStream.h"

#include "core/CosmeticRandom.h"
#include "core/RemoteCall.h"
#include "net/RoleSection.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyGroupStream, 0xa78b27bcu, EnemyGroup, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyGroupStreamSetReleaseCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroupStream::local_setRelease, CallArg::HalfDouble,
                        CallArg::HalfDouble, CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(EnemyGroupStreamSetReleaseCall, 0xf4410524u);
JEX_DECLARE_REMOTE_CALL(EnemyGroupStreamAddMemberCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroupStream::local_queueMember, CallArg::Object<Enemy>);
JEX_REGISTER_REMOTE_CALL(EnemyGroupStreamAddMemberCall, 0x58a80307u);

void EnemyGroupStream::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) releaseDue(dt);
    }
    EnemyGroup::tick(t, dt);
}

// The overshoot of a gap is dropped; a gap of 0 or less lets the next member
// in at once. The timer keeps running down while nothing waits.
void EnemyGroupStream::releaseDue(double dt) {
    // While nobody waits the timer sinks below 0, so a member queued late enters on the next
    // server tick.
    _releaseTimer -= dt;
    if (_releaseTimer > 0.0) return;
    // With both delays 0 the whole list empties in one tick; with 0.5 and 1.5, a draw of 0.25
    // gives a gap of 0.75 and ends the loop after one member.
    while (!_waiting.isEmpty()) {
        _waiting.releaseFirstInto(this);
        const float min = float(_separationDelayMin);
        const float max = float(_separationDelayMax);
        _releaseTimer = min + cosmeticRandom() * (max - min);
        if (_releaseTimer > 0.0) break;
    }
}

void EnemyGroupStream::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    _waiting.serialize(packet);
}

bool EnemyGroupStream::isFinished() {
    // Between two releases the group can have no member in play; the list check keeps it from
    // counting as finished then.
    return EnemyGroup::isFinished() && _waiting.isEmpty();
}

void EnemyGroupStream::setRelease(double initialDelay, double separationDelayMin,
                                  double separationDelayMax) {
    EnemyGroupStreamSetReleaseCall(this, initialDelay, separationDelayMin, separationDelayMax)
        .executeEverywhere();
}

void EnemyGroupStream::addMember(Enemy* member) {
    EnemyGroupStreamAddMemberCall(this, member).executeEverywhere();
}

void EnemyGroupStream::local_setRelease(double initialDelay, double separationDelayMin,
                                        double separationDelayMax) {
    EnemyGroup::local_construct();
    _releaseTimer = initialDelay;
    _separationDelayMin = separationDelayMin;
    _separationDelayMax = separationDelayMax;
    _waiting.create();
}

void EnemyGroupStream::local_queueMember(Enemy* member) {
    _waiting.queue(member);
}
