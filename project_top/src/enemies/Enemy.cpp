/*
 * Runs the life of an enemy from setup to death. Public operations such as hit(), die() and
 * attack() only send a call; the matching local_ body does the work on each peer. On the server
 * tick() drives the attack timer, while takeDamage() turns a hit into lost health and sends the
 * hit and, when health runs out, the death. The death scores the shooter, tells the group and
 * moves the carried items into the play field. local_construct() has to come first, as it makes
 * the motion driver and the item container that later steps rely on.
 */
#include "enemies/Enemy.h"

#include <algorithm>
#include <cstdint>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/RemoteCall.h"
#include "core/TimeKeeper.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleFood.h"
#include "enemies/CollectibleGift.h"
#include "enemies/EnemyGroup.h"
#include "files/Resources.h"
#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "shell/Global.h"
#include "shell/Profile.h"
#include "text/FloatingText.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"
#include "world/PlayRoot.h"
#include "world/ReplicatedSpawn.h"
#include "world/WeaponType.h"

JEX_REGISTER_CLASS_BY_HASH(Enemy, 0x051ea89eu, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(rpcSpawned, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_construct);
JEX_REGISTER_REMOTE_CALL(rpcSpawned, 0xd138fa06u);
JEX_DECLARE_REMOTE_CALL(rpcSetCarried, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_setCarried,
                        CallArg::Object<Collectible>);
JEX_REGISTER_REMOTE_CALL(rpcSetCarried, 0x1918f764u);
JEX_DECLARE_REMOTE_CALL(rpcSetHealth, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_setHealth,
                        CallArg::Int);
JEX_REGISTER_REMOTE_CALL(rpcSetHealth, 0x46e46ca3u);
JEX_DECLARE_REMOTE_CALL(rpcHit, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(rpcHit, 0xa4486ab0u);
JEX_DECLARE_REMOTE_CALL(rpcKilled, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(rpcKilled, 0x778f1a64u);
JEX_DECLARE_REMOTE_CALL(rpcAttack, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_attackFrom,
                        CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(rpcAttack, 0xbcb46619u);

namespace {

// The largest float below INT32_MAX: a hit of this much or more deals
// INT32_MAX.
constexpr float kMostDamage = 2147483520.0f;

bool debugDrawing() {
    return JEX && (JEX->debugLevel & DEBUG_GAME) != 0;
}

bool isUnlocked(int feature) {
    return GLOBAL && GLOBAL->_profiles.getCurrent().isUnlocked(feature);
}

// Weapon types a gift may hold on the current planet: the first ones of the
// table, the fork, which comes last, only when unlocked.
int giftWeaponTypes(int planet) {
    // The result is a count for cosmeticPick(), which picks an index below it. Planets 0 and 1
    // give 3, planet 2 gives 4 and planet 4 gives 6; from planet 5 on, returning UTENSIL_POKER as
    // the count leaves that entry itself out.
    if (planet <= 1) return 3;
    if (planet <= 4) return planet + 2;
    return isUnlocked(Profile::UNLOCKABLEFORKWEAPON) ? WEAPON_TYPE_COUNT : UTENSIL_POKER;
}

}  // namespace

Enemy::Enemy() {
    position = Vec3(0.0f, 512.0f, 0.0f);
    if (debugDrawing()) skin = findResource<Skin>("debugGroup:0");
    updateVisuals();
}

// What the enemy holds goes while the enemy is still whole.
Enemy::~Enemy() {
    _carriedItems.releaseHeld();
    _motion.releaseHeld();
}

double Enemy::clockNow() {
    return JEX && JEX->_timeKeeper ? JEX->_timeKeeper->now() : 0.0;
}

int Enemy::scaleByPlanet(int base, int step) {
    const int planet = playField()->planet;
    // Without the test, planet 0 would get base - step, less than planet 1.
    return planet == 0 ? base : base + step * (planet - 1);
}

void Enemy::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            // A motion with no legs left ends the enemy directly, not through die(): no score, no
            // drops, no kill counted.
            if (_motion.get() && _motion->_bKillWhenDone && !_motion->_firstChild) bDead = true;
            runAttackTimer(t);
        }
    }
    JexBase::tick(t, dt);
}

// The timer runs whenever the enemy is ticked, dormant or not.
void Enemy::runAttackTimer(double t) {
    // A minimum delay of zero, the default, switches the timer off.
    if (_attackDelayMin <= 0.0) return;
    // Zero means not armed yet: the first tick only sets the time and does not attack.
    if (_nextAttackTime == 0.0) {
        _nextAttackTime =
            t + (_initialAttackDelay > 0.0 ? _initialAttackDelay : randomAttackDelay());
        return;
    }
    if (t <= _nextAttackTime) return;
    attack(position.x, position.y, position.z, 0);
    // With four attacks per burst, the first three schedule the short interval; the fourth clears
    // the count and draws the long delay. Times count from t, not from the planned moment, so a
    // late tick shifts the rest of the burst, and one tick fires at most one attack.
    if (++_burstCount < _attacksPerBurst) {
        _nextAttackTime = t + _burstInterval;
    } else {
        _burstCount = 0;
        _nextAttackTime = t + randomAttackDelay();
    }
}

double Enemy::randomAttackDelay() const {
    const float min = float(_attackDelayMin);
    const float max = float(_attackDelayMax);
    // Bounds 2 and 4 with a roll of 0.25 give 2.5 s. Only the server draws here, so the peers'
    // generators need not agree.
    return min + cosmeticRandom() * (max - min);
}

void Enemy::draw() {
    GameObject::draw();
    if (!debugDrawing()) return;
    if (_motion.get()) _motion->draw();
    if (FontQuad* font = GLOBAL ? GLOBAL->_fontSmallOutline : nullptr) {
        font->drawTextAt(position.x, position.y, position.z, UColor(255, 255, 0, 255), 0,
                         formatString("%d", int(_health)));
    }
}

void Enemy::serializeState(Packet& packet) {
    // The order of these steps is the packet's layout, so all peers must keep the same one.
    GameObject::serializeState(packet);
    _carriedItems.serializeHeld(packet, &OwningRef::isBareContainer);
    _motion.serialize(packet);
    _health.serialize(packet);
}

void Enemy::netPostReplicate() {
    registerHitCircles(&playField()->enemyCircles);
}

int Enemy::takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                      HitCircle* areaHit) {
    // Later hits stop here once health is used up, so they cannot send a second death.
    if (_health <= 0) return 0;
    const uint32_t type = uint32_t(damageType);
    const float scale = areaHit ? areaHit->_damageScale : 1.0f;
    // The damage type is a set of bits tested against the masks, so type 0 is never immune,
    // resisted or weak. A type both resisted and weak gets both factors: 0.85 × 1.25 = 1.0625.
    float x = (type & _immuneMask) ? 0.0f : scale * float(amount);
    if (type & _resistMask) x = float(double(x) * 0.85);
    if (type & _weakMask) x = x * 1.25f;
    PlayField* controller = playField();
    const double perDifficulty = double(x) / double(controller->difficulty + 1);
    const int players = PlayRoot::current()->countPlayers();
    // Each player beyond the first adds half to the divisor. 100 at difficulty 1 with three
    // players: 100 / 2 = 50, then 50 / (2 × 0.5 + 1) = 25. The fraction is cut off below, so 0.9
    // deals 0 and sends no hit.
    x = float(perDifficulty / ((players - 1) * 0.5 + 1.0));
    // A negative amount would heal the enemy: no hit deals less than nothing,
    // and none more than an int holds, whatever amount and scale a peer sent.
    const int damage = x > 0.0f ? (x < kMostDamage ? int(x) : INT32_MAX) : 0;
    // Has to come before the subtraction: it counts only health that was there to lose. 30 damage
    // on 10 health records 10, while the pop-up and the return value keep 30.
    controller->waveStats.damageDealt.add(std::min(damage, int(_health)));
    _health -= damage;
    // The hit is sent before the death, so its feedback runs on an enemy not yet marked dead.
    if (damage > 0) hit(location.x, location.y, location.z, _health < 1);
    if (_health < 1) die(fromObject);
    if (damage > 0) showDamage(damage, location);
    return damage;
}

// The damage pop-up of a solo game whose profile has it unlocked.
void Enemy::showDamage(int damage, const Vec3& location) {
    RoleSection client = RoleSection::clientOnly();
    // isUnlocked() is false without GLOBAL, so past this test GLOBAL can be used.
    if (!client.runs() || !isUnlocked(Profile::UNLOCKABLEDAMAGEINDICATOR)) return;
    FontQuad* font = GLOBAL->_fontSmallOutline;
    if (!font) return;
    playField()->topEffectLayer->addLast(
        new FloatingText(font, location.x, location.y, location.z, formatString("-%d", damage),
                         UColor(255, 0, 0, 255), 0.0f, 64.0f, 0.0f, 0.75));
}

void Enemy::local_die(GameObject* fromObject) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            // The cast gives null when there is no group or it is a motion group of another kind;
            // then no kill is reported.
            auto* group =
                _motion.get() ? dynamic_cast<EnemyGroup*>(_motion->_group.get()) : nullptr;
            // The group compares the member with its first child, so it must hear of the kill
            // while the member is still in its list.
            if (group) group->onMemberKilled(this);
            bDead = true;
            dropItems();
        }
    }
    // The score goes to the owner of the object that struck. Without an object or an owner nobody
    // scores, but the kill still counts in the wave's statistics.
    PlayerInfo* owner = fromObject ? fromObject->_owner.get() : nullptr;
    if (owner) {
        owner->addScore(calcPoints());
        owner->recordKill();
    }
    if (_bCountInStats) playField()->waveStats.enemiesKilled.add(1);
}

// The items of an enemy that goes with its owner stay in their container,
// which no removal leaves then, and go along.
void Enemy::dropItems() {
    if (!_carriedItems.get() || isGoing()) return;
    // Items given beforehand replace the roll: the table is used only when the container is empty.
    if (!_carriedItems->_firstChild) generateDrops();
    JexBase* layer = playField()->collectibleLayer;
    while (auto* item = static_cast<JexBase*>(_carriedItems->_firstChild)) {
        // Each item leaves the container before the layer takes it. The loop rereads the first
        // child each time, so it relies on this removal to end.
        _carriedItems->netRemoveChild(item);
        layer->netAddChild(item);
    }
}

void Enemy::setDrop(int kind, float chance, int count) {
    // An unknown kind is ignored, which keeps the index inside both tables.
    if (kind < 0 || kind >= DROP_KIND_COUNT) return;
    _dropChance[kind] = chance;
    _dropCount[kind] = count;
}

// Kinds 0 to 2 exclude each other: the first whose roll succeeds ends the
// group, even when it made nothing. Kinds 4 to 10 roll independently.
void Enemy::generateDrops() {
    for (int kind = 0; kind < DROP_KIND_COUNT; ++kind) {
        if (_dropChance[kind] <= 0.0f) continue;
        // One roll covers the whole count: a chance of 0.1 succeeds when the roll is below 0.1,
        // and then all items of that kind are made.
        if (_dropChance[kind] <= cosmeticRandom()) continue;
        for (int i = 0; i < _dropCount[kind]; ++i) makeDrop(kind);
        // Jumps to the end of the exclusive kinds; the loop's increment then goes on with kind 4.
        if (kind <= DROP_FOOD1) kind = DROP_NONE;
    }
}

void Enemy::makeDrop(int kind) {
    const int players = PlayRoot::current()->countPlayers();
    const int powerups = playField()->waveStats.powerupsSpawned.get();
    Collectible* item = nullptr;
    switch (kind) {
        case DROP_ATOM: {
            // Limits follow the number of players: with two, an atom is refused once two powerups
            // are counted, a gift once four are.
            if (powerups >= players) return;
            auto* atom = ReplicatedSpawn::make<CollectibleAtom>();
            atom->construct(position.x, position.y, position.z);
            item = atom;
            break;
        }
        case DROP_GIFT: {
            if (powerups >= 2 * players) return;
            const int weapon = cosmeticPick(giftWeaponTypes(playField()->planet));
            auto* gift = ReplicatedSpawn::make<CollectibleGift>();
            gift->construct(weapon, position.x, position.y, position.z);
            item = gift;
            break;
        }
        case DROP_GOLDCOIN:
        case DROP_COIN: {
            int type = 2;
            if (kind == DROP_COIN) {
                const float r1 = cosmeticRandom();
                const float r2 = cosmeticRandom();
                // For even rolls type 2 comes up in 1/16 of cases, type 1 in 15/16 × 1/4, about
                // 23%, and type 0 in the remaining 70%. A DROP_GOLDCOIN skips the rolls and stays
                // at 2.
                type = r2 < 0.0625f ? 2 : (r1 < 0.25f ? 1 : 0);
            }
            auto* coin = ReplicatedSpawn::make<CollectibleCoin>();
            coin->construct(type, position.x, position.y, position.z);
            item = coin;
            break;
        }
        case DROP_NONE:
            return;
        // The remaining kinds are food; one without a case of its own below gets type 0.
        default: {
            static constexpr int kFoodSmall[4] = {2, 3, 4, 5};
            int type = 0;
            switch (kind) {
                case DROP_FOOD1:
                    type = 1;
                    break;
                case DROP_FOOD8:
                    type = 8;
                    break;
                case DROP_FOOD7:
                    type = 7;
                    break;
                case DROP_FOOD6:
                    type = 6;
                    break;
                case DROP_FOODSMALL:
                    type = kFoodSmall[cosmeticPick(4)];
                    break;
                default:
                    type = 0;
                    break;
            }
            auto* food = ReplicatedSpawn::make<CollectibleFood>();
            food->construct(type, position.x, position.y, position.z);
            item = food;
            break;
        }
    }
    ReplicatedSpawn::announce(item);
    // Atoms and gifts are added to the container directly, the rest through the replicated call,
    // whose body adds them.
    if (kind == DROP_ATOM || kind == DROP_GIFT) {
        _carriedItems->netAddChild(item);
    } else {
        addCarried(item);
    }
}

void Enemy::addPathLeg(float speed, bool bTimeBased, const Vec3& from, const Vec3& fromTangent,
                       const Vec3& to, const Vec3& toTangent) {
    // Needs the motion driver, so local_construct() must have run. The leg joins the motion last,
    // when both its points are in.
    auto* path = ReplicatedSpawn::make<AnimatorPath>();
    path->setSpeed(speed, bTimeBased);
    ReplicatedSpawn::announce(path);
    path->addPoint(from.x, from.y, from.z, fromTangent.x, fromTangent.y, fromTangent.z);
    path->addPoint(to.x, to.y, to.z, toTangent.x, toTangent.y, toTangent.z);
    _motion->netAddChild(path);
}

// Not virtual: EggShip and EnemyGroup hide it with their own call, whose body runs
// Enemy::local_construct() first.
void Enemy::construct() {
    rpcSpawned(this).executeEverywhere();
}

void Enemy::addCarried(Collectible* item) {
    rpcSetCarried(this, item).executeEverywhere();
}

void Enemy::setHealth(int health) {
    rpcSetHealth(this, health).executeEverywhere();
}

void Enemy::hit(float x, float y, float z, bool bLethal) {
    rpcHit(this, Vec3(x, y, z), bLethal).executeEverywhere();
}

void Enemy::die(GameObject* fromObject) {
    rpcKilled(this, fromObject).executeEverywhere();
}

void Enemy::attack(float x, float y, float z, int attackType) {
    rpcAttack(this, Vec3(x, y, z), attackType).executeEverywhere();
}

// Every peer makes the same objects in the same order, so UIDs agree.
void Enemy::local_construct() {
    // A driver or container already held is kept, so running this again does not replace it. The
    // count at the end is added on each run.
    if (!_motion.get()) {
        auto* motion = new AnimatorSequence;
        _motion.hold(motion);
        ReplicatedSpawn::registerMade(motion);
        motion->createDoneList();
        ReplicatedSpawn::announce(motion);
    }
    if (!_carriedItems.get()) {
        auto* items = new JexBase;
        _carriedItems.hold(items);
        ReplicatedSpawn::registerMade(items);
    }
    if (_bCountInStats) playField()->waveStats.enemiesSpawned.add(1);
}

void Enemy::local_setCarried(Collectible* item) {
    // A null item or a missing container is passed over without effect.
    if (JexBase* items = _carriedItems.get(); items && item) items->netAddChild(item);
}

void Enemy::local_setHealth(int health) {
    _health = health;
    // Each call adds the full new value to the wave's total, not the difference from the old
    // health.
    playField()->waveStats.healthSpawned.add(health);
}

void Enemy::local_hitAt(Vec3 location, bool bLethal) {
    local_hit(location.x, location.y, 0.0f, bLethal);
}

void Enemy::local_attackFrom(Vec3 from, int attackType) {
    local_attack(from.x, from.y, 0.0f, attackType);
}
