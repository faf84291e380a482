/*
 * Builds a saucer from one size index and runs its movement, animation, shots and death. The
 * construct call takes scale, health and hit circle from the size table on every peer, while
 * netPostReplicate derives points and burst length from the planet and whatever size the construct
 * call or a state packet has set. tick follows the motion and then animates on clients.
 * local_attack and local_die are reached through the enemy's own calls and add their shot or
 * sparks to the play field's layers.
 */
#include "enemies/FlyingSaucer.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/BulletZigZag.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/SparkBurst.h"
#include "world/Angles.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(FlyingSaucer, 0x9b622c4cu, Enemy, Creation::SENT);

using SaucerSizeArg = CallArg::Index<FlyingSaucer::SIZE_COUNT>;

JEX_DECLARE_REMOTE_CALL(FlyingSaucerConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &FlyingSaucer::local_construct, SaucerSizeArg);
JEX_REGISTER_REMOTE_CALL(FlyingSaucerConstructCall, 0xbd1826b4u);
// Registered so that every peer's registry holds them; deaths and attacks
// arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(FlyingSaucerDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(FlyingSaucerDieCall, 0xd6bf4392u);
JEX_DECLARE_REMOTE_CALL(FlyingSaucerAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(FlyingSaucerAttackCall, 0x98cd2187u);

namespace {

struct SaucerSize {
    float scale;
    float health;
    int points;
};

// Indexed by _size with no check at the point of use: callers of construct have to pass 0 to 3,
// and SaucerSizeArg limits what a state packet may bring in. A new size needs both a row here and
// a higher SIZE_COUNT.
const SaucerSize kSaucerSizes[FlyingSaucer::SIZE_COUNT] = {
    {0.5f, 100.0f, 3000},
    {0.75f, 200.0f, 4000},
    {1.0f, 300.0f, 5000},
    {1.5f, 400.0f, 6000},
};

}  // namespace

// The random starting phase keeps saucers made together from showing the same frames in step.
FlyingSaucer::FlyingSaucer() : _animPhase(cosmeticRandom()) {
    _animTexture = findResource<Texture>("flyingSaucer");
    _attackDelayMin = 1.0;
    _attackDelayMax = 1.0;
    _burstInterval = 0.25;
    setDrop(DROP_GIFT, 1.0f / 30.0f, 1);
    setDrop(DROP_ATOM, 1.0f / 30.0f, 1);
    setDrop(DROP_COIN, 0.1f, 4);
}

float FlyingSaucer::humPitch(float scale) {
    // Scale 0.5 gives -0.5, 0.75 gives -0.25 and 1.0 gives 0; the clamp holds 1.5 at 0 as well.
    return 0.5f * std::clamp(2.0f * (scale - 0.5f), 0.0f, 1.0f) - 0.5f;
}

void FlyingSaucer::construct(int size) {
    FlyingSaucerConstructCall(this, size).executeEverywhere();
}

void FlyingSaucer::local_construct(int size) {
    Enemy::local_construct();
    _size = size;
    const SaucerSize& sizeClass = kSaucerSizes[size];
    setHealth(scaleByPlanet(int(sizeClass.health), 100));
    // The radius is scaled here, from 9 for the smallest size to 27 for the largest.
    addHitCircle(0.0f, 0.0f, 18.0f * sizeClass.scale);
    setScale(sizeClass.scale);
}

void FlyingSaucer::netPostReplicate() {
    Enemy::netPostReplicate();
    const int planet = playField()->planet;
    // Planets up to 4 give one shot per burst, 5 to 9 give two, and 10 onwards three.
    _attacksPerBurst = planet > 9 ? 3 : planet > 4 ? 2 : 1;
    _points = kSaucerSizes[_size].points;
}

void FlyingSaucer::tick(double t, double dt) {
    if (_motion) {
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
    }
    Enemy::tick(t, dt);
    // Outside the motion check, so a saucer without a motion still animates.
    animate(dt);
}

// One run through the frames every half second; the texture's last skin
// repeats the first and is never shown.
void FlyingSaucer::animate(double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _animPhase += 2.0f * float(dt);
    // Keeps only the fraction, however long the tick: 0.9 plus 0.6 for a tick of 0.3 gives 1.5 and
    // becomes 0.5. The frame index below relies on a phase under 1.
    _animPhase -= std::floor(_animPhase);
    if (_animTexture && !_animTexture->skins.empty()) {
        const size_t n = _animTexture->skins.size();
        // With 9 skins a phase of 0.5 picks index 4, and the run covers 0 to 7. A single skin
        // makes the factor 0, so index 0 is used.
        Skin* frame = _animTexture->skins[size_t(_animPhase * float(n - 1))].get();
        if (frame != skin) {
            skin = frame;
            updateVisuals();
        }
    }
    if (_bEngineSoundPending && isVisible()) {
        const float pitch = humPitch(scale.x);
        playSoundAt(findResource<Sound>("saucerEngine"), position, pitch, pitch);
        // Cleared only once the saucer has been visible on a client, so the hum waits for it to
        // come into view and plays once.
        _bEngineSoundPending = false;
    }
}

void FlyingSaucer::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    SaucerSizeArg::serialize(packet, _size);
}

// The attack's body runs on every peer, and so each peer makes its own copy
// of the shot in step, under the same identifier; the calls made here run
// locally and none is sent.
void FlyingSaucer::local_attack(float x, float y, float z, int attackType) {
    // attackType is not read: each attack fires the same shot. It starts at the point handed in,
    // while the sound comes from the saucer's own position.
    auto* shot = ReplicatedSpawn::make<BulletZigZag>();
    shot->construct(x, y, z, kHeadingDown, _shotSpeed);
    ReplicatedSpawn::place(shot, playField()->enemyShotLayer);
    playSoundAt(findResource<Sound>("zigzagZap"), position, 0.0f, 0.0f);
}

void FlyingSaucer::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // The burst grows with the saucer: scale 0.5 passes 50, 100 and 2.5 to the sparks, and scale
    // 1.5 passes 150, 300 and 7.5.
    const float s = scale.x;
    playField()->topEffectLayer->addLast(new SparkBurst(10, position.x, position.y, position.z,
                                                        100.0f * s, 200.0f * s, 0.0f, kTwoPi,
                                                        UColor(0xFFFF8080u), 1.0, 5.0f * s));
    playSoundAt(findResource<Sound>("explosionSmall"), position, 0.25f, 0.5f);
}
