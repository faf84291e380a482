/*
 * Keeps a dropped coin in step on server and clients. construct and setMotion send remote calls,
 * and their local_ halves do the work on each peer. Between calls each peer integrates the same
 * fall in tick, while bounces are tested in the server section and sent out as a fresh position
 * and velocity, which overwrite whatever drift a client has built up. _type selects a row of
 * kLooks, which netPostReplicate turns into points, colour and scale. The launch and bounce rules
 * are static because CollectibleFood uses them as well.
 */
#include "enemies/CollectibleCoin.h"

#include <cmath>
#include <cstdlib>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_HASHED(CollectibleCoin, Collectible, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(CollectibleCoinConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleCoin::local_construct,
                        CallArg::Index<CollectibleCoin::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleCoinConstructCall,
                         RuntimeClass::nameHash("CollectibleCoinConstructCall"));
JEX_DECLARE_REMOTE_CALL(CollectibleCoinSetMotionCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleCoin::local_setMotion, CallArg::Vector2Half,
                        CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleCoinSetMotionCall,
                         RuntimeClass::nameHash("CollectibleCoinSetMotionCall"));

namespace {

// The floor line, a fixed height above the bottom of the default view.
constexpr float kFloor = -250.0f;
// A floor bounce that leaves less upward speed than this ends the item.
constexpr float kMinBounceSpeed = 50.0f;

struct CoinLook {
    int points;
    UColor colour;
    float scale;
};

// Indexed by _type, so the row order gives a type number its meaning and has to be the same on all
// peers.
const CoinLook kLooks[CollectibleCoin::TYPE_COUNT] = {
    {100, UColor(206, 101, 4, 255), 0.6f},
    {1000, UColor(192, 192, 192, 255), 0.8f},
    {10000, UColor(250, 209, 86, 255), 1.0f},
};

}  // namespace

CollectibleCoin::CollectibleCoin()
    : _texture(findResource<Texture>("coin")), _animPhase(cosmeticRandom()) {
    if (!_texture->skins.empty()) skin = _texture->skins.front().get();
    updateVisuals();
}

void CollectibleCoin::construct(int type, float x, float y, float z) {
    CollectibleCoinConstructCall(this, type, Vec3(x, y, z)).executeEverywhere();
}

// The angle is drawn before the speed. Peers that run this must make the same draws in the same
// order, or their shared generators part. A quarter-turn angle and a speed draw of 50 give a
// velocity of about (0, 150, 0).
Vec3 CollectibleCoin::launchVelocity() {
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    const float angle = random.getF(kTwoPi);
    const float speed = random.getF(200.0f) + 100.0f;
    return Vec3(speed * std::cos(angle), speed * std::sin(angle), 0.0f);
}

// The launch velocity is not among the call's arguments: each peer draws its own here and relies
// on the shared generator being at the same point everywhere.
void CollectibleCoin::local_construct(int type, Vec3 where) {
    _type = type;
    _velocity = launchVelocity();
    position = where;
    updateVisuals();
    playField()->waveStats.coinsSpawned.add(1);
}

// The range check comes first because _type indexes kLooks directly. Type 1, for example, becomes
// 1000 points, grey and scale 0.8.
void CollectibleCoin::netPostReplicate() {
    if (_type < 0 || _type >= TYPE_COUNT) {
        JEX_ERROR("Unknown type.");
        return;
    }
    const CoinLook& look = kLooks[_type];
    _points = look.points;
    color = look.colour;
    if (look.scale != 1.0f) setScale(look.scale);
}

void CollectibleCoin::serializeState(Packet& packet) {
    Collectible::serializeState(packet);
    CallArg::Index<TYPE_COUNT>::serialize(packet, _type);
    packet.doVector2Half(_velocity);
}

void CollectibleCoin::setMotion(const Vec3& where, const Vec3& velocity) {
    CollectibleCoinSetMotionCall(this, where, velocity).executeEverywhere();
}

void CollectibleCoin::local_setMotion(Vec3 where, Vec3 velocity) {
    position = where;
    _velocity = velocity;
    updateVisuals();
}

// Each test also asks for outward velocity, so an item still past an edge on the next tick is not
// turned round again. The floor halves x and z as well as y. A fall at (40, -120) leaves at (20,
// 60) and goes on; one at -90 would leave at 45, under kMinBounceSpeed, and sets bStopped. where
// is never corrected, just the velocity.
bool CollectibleCoin::bounce(const Vec3& where, Vec3& velocity, bool& bStopped) {
    const float half = Camera::halfWidth();
    bool bBounced = false;
    bStopped = false;
    if (where.x < -half && velocity.x < 0.0f) {
        velocity.x = std::fabs(velocity.x);
        bBounced = true;
    }
    if (where.x > half && velocity.x > 0.0f) {
        velocity.x = -std::fabs(velocity.x);
        bBounced = true;
    }
    if (where.y < kFloor && velocity.y < 0.0f) {
        velocity.x *= 0.5f;
        velocity.y = std::fabs(velocity.y) * 0.5f;
        velocity.z *= 0.5f;
        bBounced = true;
        bStopped = velocity.y < kMinBounceSpeed;
    }
    return bBounced;
}

// Velocity is advanced before position, so the move already uses the new speed: from rest, a step
// of 0.1 gives -25.6 units/s and a drop of 2.56 units.
void CollectibleCoin::tick(double t, double dt) {
    Collectible::tick(t, dt);
    const float step = float(dt);
    _velocity.x += step * _acceleration.x;
    _velocity.y += step * _acceleration.y;
    _velocity.z += step * _acceleration.z;
    position.x += step * _velocity.x;
    position.y += step * _velocity.y;
    position.z += step * _velocity.z;
    updateVisuals();
    {
        // The enclosing block ends the server section before the client section below is opened.
        RoleSection server = RoleSection::serverOnly();
        if (server.runs()) {
            bool bStopped = false;
            if (bounce(position, _velocity, bStopped)) {
                if (bStopped) {
                    bDead = true;
                } else if (!bDead) {
                    // A coin that is ending sends no motion, whether this bounce stopped it or
                    // bDead was already set.
                    setMotion(position, _velocity);
                }
            }
        }
    }
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _animPhase = std::fmod(_animPhase + step, 1.0f);
    const int frames = int(_texture->skins.size());
    if (frames < 1) return;
    // The phase is scaled by frames - 1 and truncated, which keeps the index in range: with 11
    // frames, phase 0.55 shows frame 5, and a single frame gives 0.
    Skin* frame = _texture->skins[std::size_t(_animPhase * float(frames - 1))].get();
    if (frame != skin) {
        skin = frame;
        updateVisuals();
    }
}

// Without a player behind the touched circle nothing happens, so the sound and the wave's count
// stay tied to a real pickup.
void CollectibleCoin::local_touch(HitCircle* areaTouched) {
    if (!toucherOf(areaTouched)) return;
    Collectible::local_touch(areaTouched);
    playSoundAt(findResource<Sound>("coinSound"), position, 0.0f, 0.3f);
    playField()->waveStats.coinsCollected.add(1);
}
