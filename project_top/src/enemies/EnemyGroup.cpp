#include "enemies/EnemyGroup.h"

#include "campaign/PlayerInfo.h"
#include "core/RemoteCall.h"
#include "net/RoleSection.h"
#include "world/AnimatorSequence.h"
#include "world/PlayRoot.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyGroup, 0x405bf20bu, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyGroupConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroup::local_construct);
JEX_REGISTER_REMOTE_CALL(EnemyGroupConstructCall, 0x1fb23e33u);
JEX_DECLARE_REMOTE_CALL(EnemyGroupAddMemberCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroup::local_addMember, CallArg::Object<Enemy>);
JEX_REGISTER_REMOTE_CALL(EnemyGroupAddMemberCall, 0x70f700c7u);
JEX_DECLARE_REMOTE_CALL(EnemyGroupSetDormantCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroup::local_setDormant, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(EnemyGroupSetDormantCall, 0x25b24b6fu);

namespace {

// The bonus a group pays for members shot down in order.
constexpr int BONUSNAME0 = 0;
// The fewest kills that earn it is one more than this.
constexpr int kBonusKillsAbove = 3;

}  // namespace

EnemyGroup::EnemyGroup() {
    _bCountInStats = false;
}

void EnemyGroup::tick(double t, double dt) {
    if (_motion) {
        _motion->tick(t, dt);
        followMotion();
        finishOnServer();
    }
    Enemy::tick(t, dt);
}

void EnemyGroup::followMotion() {
    position = _motion->_outputPos;
    updateVisuals();
    if (_motion->_headingEnum == AnimatorSequence::HEADING_FOLLOW_NOROTATE) return;
    rotation.z = _motion->_outputHeading;
    updateVisuals();
}

// A finished group is not killed: no points, no drops, no kill counted.
void EnemyGroup::finishOnServer() {
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    const bool bMotionDone = _motion->_bKillWhenDone && !_motion->_firstChild;
    if (!(bFinishWhenEmpty && isFinished()) && !bMotionDone) return;
    if (bGroupBonus && bKilledInOrder && killCount > kBonusKillsAbove) payGroupBonus();
    bDead = true;
}

// Every live record of the game, not only the shooters'.
void EnemyGroup::payGroupBonus() {
    PlayRoot* root = PlayRoot::current();
    JexBase* players = root ? root->players() : nullptr;
    if (!players) return;
    for (BasicLink* node = players->_firstChild; node; node = node->_next) {
        if (!node->isSkipped()) static_cast<PlayerInfo*>(node)->giveBonus(BONUSNAME0, killCount);
    }
}

void EnemyGroup::local_setDormant(bool bDormant) {
    _bDormant = bDormant;
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* member = static_cast<JexBase*>(node);
        if (!node->isSkipped() && member->getClass()->isKindOf(&GameObject::classInfo)) {
            static_cast<GameObject*>(member)->GameObject::setDormant(bDormant);
        }
    }
}

bool EnemyGroup::isFinished() {
    return _firstChild == nullptr;
}

// The order holds while each kill hits the earliest member still in the
// list; a member killed earlier stays there, dead, until the next tick.
void EnemyGroup::onMemberKilled(Enemy* member) {
    ++killCount;
    if (member != _firstChild) bKilledInOrder = false;
}

void EnemyGroup::local_addMember(Enemy* member) {
    if (!member || member->_parent || !canAdopt(member)) return;
    addChild(member);
    if (member->_motion) member->_motion->_group.set(this);
}

void EnemyGroup::construct() {
    EnemyGroupConstructCall(this).executeEverywhere();
}

void EnemyGroup::addMember(Enemy* member) {
    EnemyGroupAddMemberCall(this, member).executeEverywhere();
}

void EnemyGroup::setDormant(bool bDormant) {
    EnemyGroupSetDormantCall(this, bDormant).executeEverywhere();
}

void EnemyGroup::local_construct() {
    Enemy::local_construct();
    _motion->_groupAlpha = 1.0f;
}
