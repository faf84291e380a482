/*
 * Flies a rock along a velocity that is fixed when it is constructed. The server picks type, size,
 * speed and heading; local_construct applies them on every peer, and netPostReplicate then derives
 * the texture, points and drops from the type and size. Both numbers index the tables below, so
 * the rock's own state needs to carry only them, the velocity and the frame rate.
 */
#include "enemies/Asteroid.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/FieldEdge.h"
#include "enemies/RockSounds.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Texture.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "particles/Smoke.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(Asteroid, 0xa71ad4fbu, Enemy, Creation::SENT);

using AsteroidTypeArg = CallArg::Index<Asteroid::TYPE_COUNT>;
using AsteroidSizeArg = CallArg::Index<Asteroid::SIZE_COUNT>;

JEX_DECLARE_REMOTE_CALL(AsteroidConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Asteroid::local_construct, AsteroidTypeArg, CallArg::Vector2Half,
                        CallArg::Half, CallArg::Half, AsteroidSizeArg);
JEX_REGISTER_REMOTE_CALL(AsteroidConstructCall, 0x9af6a423u);
// Registered so that every peer's registry holds it; deaths arrive through
// the enemy's own call.
JEX_DECLARE_REMOTE_CALL(AsteroidDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(AsteroidDieCall, 0xeeb19941u);

namespace {

struct SizeClass {
    int health;
    float scale;
    int points;
    int coins;
    float pitchMin;
    float pitchMax;
};

// Indexed by _size, so the rows must match SIZE_COUNT. Health, points and coins rise with the size
// while the pitch range falls.
const SizeClass kSizes[Asteroid::SIZE_COUNT] = {
    {100, 0.6f, 100, 0, 0.5f, 0.6f},
    {200, 1.0f, 200, 1, 0.25f, 0.35f},
    {300, 1.5f, 400, 2, 0.0f, 0.1f},
};

const char* const kTextures[Asteroid::TYPE_COUNT] = {"asteroid", "asteroidLava"};

}  // namespace

// A random starting phase keeps rocks from tumbling in step. It is not part of the serialized
// state, so peers may show different frames of the same rock.
Asteroid::Asteroid() : _animPhase(cosmeticRandom()) {}

int Asteroid::healthFor(int size) {
    const int h = kSizes[size].health;
    // The base and a quarter of it, so the middle size passes 200 and 50.
    return scaleByPlanet(h, h / 4);
}

int Asteroid::pointsFor(int size) {
    return scaleByPlanet(kSizes[size].points, 50);
}

void Asteroid::construct(int type, const Vec3& where, float speed, float heading, int size) {
    AsteroidConstructCall(this, type, where, speed, heading, size).executeEverywhere();
}

void Asteroid::local_construct(int type, Vec3 where, float speed, float heading, int size) {
    Enemy::local_construct();
    _type = type;
    _size = size;
    setHealth(healthFor(size));
    const float scaleOfSize = kSizes[size].scale;
    // The radius is multiplied by the size's scale here: 14.4, 24 or 36 units.
    addHitCircle(0.0f, 0.0f, 24.0f * scaleOfSize);
    setHeading(heading);
    // Relies on setHeading having just filled in the heading vector.
    _velocity = Vec3(speed * _headingVector.x, speed * _headingVector.y, 0.0f);
    position = where;
    updateVisuals();
    // A random value from 0 to 1 tilts the picture by up to 45 degrees either way from the
    // heading. The flight path uses _velocity and is not affected.
    rotation.z = heading + cosmeticRandom() * kPi / 2.0f - kPi / 4.0f;
    updateVisuals();
    setScale(scaleOfSize);
    // Cycles per second: a speed of 100 gives 0.5, 200 gives 0.75 and 300 gives 1.
    _animRate = 0.5f + 0.5f * (speed - 100.0f) / 200.0f;
}

// Needs _type and _size already in place, since both are used as table indices.
void Asteroid::netPostReplicate() {
    Enemy::netPostReplicate();
    _texture = findResource<Texture>(kTextures[_type]);
    _points = pointsFor(_size);
    // The chance grows from 1 in 60 at a game progress of 0 to 1 in 30 at a progress of 1.
    const float rare = 1.0f / (60.0f - 30.0f * playField()->gameProgress);
    setDrop(DROP_GIFT, rare, 1);
    setDrop(DROP_ATOM, rare, 1);
    setDrop(DROP_COIN, 0.1f, kSizes[_size].coins);
}

void Asteroid::tick(double t, double dt) {
    const float f = float(dt);
    const Vec3 next(position.x + _velocity.x * f, position.y + _velocity.y * f, position.z);
    _animPhase += f * _animRate;
    // Dropping the whole part keeps the phase between 0 and 1, for a negative rate too.
    _animPhase -= std::floor(_animPhase);
    Skin* frame = skin;
    if (_texture && !_texture->skins.empty()) {
        const size_t n = _texture->skins.size();
        // With 9 frames a phase of 0.5 picks frame 4. Scaling by n - 1 keeps the index inside the
        // list even if the phase rounds up to 1.
        frame = _texture->skins[size_t(_animPhase * float(n - 1))].get();
    }
    set(frame, &next, nullptr, nullptr);
    {
        RoleSection server = RoleSection::serverOnly();
        // Being out of view is not enough: a rock that starts off screen and flies inwards has to
        // survive until it arrives.
        if (server.runs() && !isVisible() && FieldEdge::isLeaving(next, _velocity, 0.0f)) {
            bDead = true;
        }
    }
    Enemy::tick(t, dt);
}

void Asteroid::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    packet.doVector2Half(_velocity);
    packet.doHalf(_animRate);
    AsteroidTypeArg::serialize(packet, _type);
    AsteroidSizeArg::serialize(packet, _size);
}

void Asteroid::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // Distances and particle sizes follow the rock's scale, so a large rock at 1.5 throws its
    // pieces 15 to 75 units.
    const float s = scale.x;
    if (_type == 0) {
        playField()->topEffectLayer->addLast(new Smoke(5, position.x, position.y, position.z,
                                                       10.0f * s, 50.0f * s, 0.0f, kTwoPi, 2.0, 3.0,
                                                       1.5f * s, 3.0f * s, kWhite));
    } else {
        playField()->topEffectLayer->addLast(new Explosion(5, position.x, position.y, position.z,
                                                           10.0f * s, 50.0f * s, 0.0f, kTwoPi, 2.0,
                                                           3.0, 1.5f * s, 3.0f * s, kWhite));
    }
    const SizeClass& size = kSizes[_size];
    playSoundAt(findResource<Sound>(kRockSounds[cosmeticPick(4)]), position, size.pitchMin,
                size.pitchMax);
}
