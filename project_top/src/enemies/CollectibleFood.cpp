/*
 * Runs a dropped food item on each peer with the coin's launch and bounce functions, adding a spin
 * and a per-type table of food units, points and picture. Remote calls carry the construction and
 * the state after a bounce; in between, the peers integrate the fall on their own. A touch adds to
 * the player's food, and the wave statistics count food units, not items, both when spawned and
 * when eaten.
 */
#include "enemies/CollectibleFood.h"

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/CollectibleCoin.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "shell/Global.h"
#include "world/HitCircle.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(CollectibleFood, Collectible, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CollectibleFoodConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleFood::local_construct,
                        CallArg::Index<CollectibleFood::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleFoodConstructCall,
                         RuntimeClass::nameHash("CollectibleFoodConstructCall"));
JEX_DECLARE_REMOTE_CALL(CollectibleFoodSetMotionCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleFood::local_setMotion, CallArg::Vector2Half,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleFoodSetMotionCall,
                         RuntimeClass::nameHash("CollectibleFoodSetMotionCall"));

namespace {

// The last row of kKinds; local_touch gives the bonus for it.
constexpr int kSuperSizeType = 8;

struct FoodKind {
    int foodValue;
    int points;
    const char* skin;
};

// Indexed by _type. Points and food units do not rise together: type 1 feeds 10 units for 1000
// points, type 8 feeds 5 for 12800.
const FoodKind kKinds[CollectibleFood::TYPE_COUNT] = {
    {1, 100, "food:0"},  {10, 1000, "food:1"}, {1, 200, "food:2"},
    {1, 400, "food:3"},  {1, 800, "food:4"},   {2, 1600, "food:5"},
    {3, 3200, "food:6"}, {4, 6400, "food:7"},  {5, 12800, "food:8"},
};

// What a client hears as small food (types 0 to 4) or big food is eaten.
const char* const kSmallEatSounds[] = {"eat1", "eat2", "eat3"};
const char* const kBigEatSounds[] = {"eat4", "eat5"};

// False while GLOBAL is null. The answer comes from this process's current profile, so peers may
// show different pictures for the same item; points and food units do not depend on it.
bool redHerringUnlocked() {
    return GLOBAL && GLOBAL->_profiles.getCurrent().isUnlocked(Profile::UNLOCKABLEREDHERRING);
}

}  // namespace

// The rate lies between -kTwoPi and kTwoPi radians per second, so items turn either way: a draw of
// 0.75 gives half a turn per second. Both values are cosmetic draws and leave the shared generator
// alone.
CollectibleFood::CollectibleFood()
    : _spinRate(cosmeticRandom() * 2.0f * kTwoPi - kTwoPi), _spinAngle(cosmeticRandom() * kTwoPi) {}

void CollectibleFood::construct(int type, float x, float y, float z) {
    CollectibleFoodConstructCall(this, type, Vec3(x, y, z)).executeEverywhere();
}

// As with coins, the velocity is drawn on each peer instead of being sent, so the shared
// generators must agree when this runs.
void CollectibleFood::local_construct(int type, Vec3 where) {
    _type = type;
    _velocity = CollectibleCoin::launchVelocity();
    position = where;
    updateVisuals();
}

// Each run with a valid type adds to foodSpawned, so calling this again for the same item would
// count its units twice. An unknown type returns before the table is indexed.
void CollectibleFood::netPostReplicate() {
    if (_type < 0 || _type >= TYPE_COUNT) {
        JEX_ERROR("Unknown type.");
        return;
    }
    const FoodKind& kind = kKinds[_type];
    _foodValue = kind.foodValue;
    _points = kind.points;
    skin = findResource<Skin>(_type == 0 && redHerringUnlocked() ? "redherring:0" : kind.skin);
    updateVisuals();
    playField()->waveStats.foodSpawned.add(_foodValue);
}

void CollectibleFood::serializeState(Packet& packet) {
    Collectible::serializeState(packet);
    CallArg::Index<TYPE_COUNT>::serialize(packet, _type);
    packet.doVector2Half(_velocity);
}

void CollectibleFood::setMotion(const Vec3& where, const Vec3& velocity) {
    CollectibleFoodSetMotionCall(this, where, velocity).executeEverywhere();
}

void CollectibleFood::local_setMotion(Vec3 where, Vec3 velocity) {
    position = where;
    _velocity = velocity;
    updateVisuals();
}

// Velocity is advanced first and the move uses the result. Position and spin are handed to set
// together, and the server's bounce test then works on the new position.
void CollectibleFood::tick(double t, double dt) {
    Collectible::tick(t, dt);
    const float step = float(dt);
    _spinAngle += step * _spinRate;
    _velocity.x += step * _acceleration.x;
    _velocity.y += step * _acceleration.y;
    _velocity.z += step * _acceleration.z;
    const Vec3 where(position.x + step * _velocity.x, position.y + step * _velocity.y,
                     position.z + step * _velocity.z);
    const Vec3 spin(0.0f, 0.0f, _spinAngle);
    set(nullptr, &where, &spin, nullptr);
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    bool bStopped = false;
    if (!CollectibleCoin::bounce(position, _velocity, bStopped)) return;
    if (bStopped) {
        bDead = true;
    } else if (!bDead) {
        // Sent just for a bounce that the item survives; a stopped or already dead item needs no
        // new motion.
        setMotion(position, _velocity);
    }
}

// The new food total is the present one plus this item's units: 12 with a type 6 item becomes 15.
// A touch without a player changes nothing.
void CollectibleFood::local_touch(HitCircle* areaTouched) {
    PlayerInfo* player = toucherOf(areaTouched);
    if (!player) return;
    Collectible::local_touch(areaTouched);
    player->setFood(player->_food.get() + _foodValue);
    if (_type == kSuperSizeType) player->giveBonus(PlayerInfo::BONUS_SUPER_SIZE, 0);
    {
        RoleSection client = RoleSection::clientOnly();
        if (client.runs()) {
            // The pick counts 3 and 2 repeat the lengths of the two sound arrays, so a change to
            // either array needs its count changed here too.
            const char* sound =
                _type <= 4 ? kSmallEatSounds[cosmeticPick(3)] : kBigEatSounds[cosmeticPick(2)];
            playSoundAt(findResource<Sound>(sound), areaTouched->_center, 0.0f, 0.1f);
        }
    }
    playField()->waveStats.foodCollected.add(_foodValue);
}
