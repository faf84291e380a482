/*
 * Moves, draws and voices an enemy that rides a motion sequence. The public operations send remote
 * calls whose local_ bodies do the work, starting with local_construct, which sets health, body
 * and hit circle. From then on tick takes place and heading from the motion and turns one flap
 * phase into bob, squash and wing frame. Packets carry the body as a number, so netPostReplicate
 * looks the picture up again. The static helpers serve another enemy class too and keep no state
 * of their own.
 */
#include "enemies/Chicken.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectFeather.h"
#include "enemies/ChickenSounds.h"
#include "enemies/Egg.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "shell/EffectDetail.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(Chicken, 0x1fba92f5u, Enemy, Creation::SENT);

namespace {

// A body skin from a peer must be one of the body skins.
using SkinArg = CallArg::Index<Chicken::SKIN_COUNT>;

// The body skins by skin number; the must-exist lookups name them whole.
const char* const kBodySkins[] = {
    "chickenBody:0",  "chickenBody:1",  "chickenBody:2",  "chickenBody:3",  "chickenBody:4",
    "chickenBody:5",  "chickenBody:6",  "chickenBody:7",  "chickenBody:8",  "chickenBody:9",
    "chickenBody:10", "chickenBody:11", "chickenBody:12", "chickenBody:13", "chickenBody:14",
    "chickenBody:15", "chickenBody:16", "chickenBody:17", "chickenBody:18", "chickenBody:19",
    "chickenBody:20", "chickenBody:21", "chickenBody:22", "chickenBody:23", "chickenBody:24"};
// updateSkinEnum checks its index against SKIN_COUNT and not against this array, so one name too
// few would let it read past the end.
static_assert(sizeof kBodySkins / sizeof *kBodySkins == Chicken::SKIN_COUNT, "a name per skin");

// showDeath draws from this list with a literal 6; a name added or removed needs that number
// changed too.
const char* const kDeathSounds[] = {"chickDie1", "chickDie2", "chickDie3",
                                    "chickDie4", "chickDie5", "chickDie6"};

// Planets 12 and 13 give 24, which is also SPECIAL_SKIN: a chicken there wears that body and keeps
// it through later setSkin calls, but its coins still depend on the draw in local_construct.
constexpr int kSkinForPlanet[PlayField::LAST_PLANET + 1] = {0,  0,  3,  6, 9, 12, 12,
                                                            15, 18, 21, 0, 0, 24, 24};

}  // namespace

JEX_DECLARE_REMOTE_CALL(ChickenConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Chicken::local_construct);
JEX_REGISTER_REMOTE_CALL(ChickenConstructCall, 0x9bea861du);
JEX_DECLARE_REMOTE_CALL(ChickenSetSkinCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Chicken::local_setSkin, SkinArg);
JEX_REGISTER_REMOTE_CALL(ChickenSetSkinCall, 0xd65c7aaeu);
JEX_DECLARE_REMOTE_CALL(ChickenSetBankCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Chicken::local_setBank, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(ChickenSetBankCall, 0xe5aca040u);
// Registered so that every peer's registry holds them; hits, deaths and
// attacks reach a chicken through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(ChickenHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(ChickenHitCall, 0x46802a47u);
JEX_DECLARE_REMOTE_CALL(ChickenDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(ChickenDieCall, 0xc370b4bbu);
JEX_DECLARE_REMOTE_CALL(ChickenAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(ChickenAttackCall, 0xfd109190u);

Chicken::Chicken() {
    // Seconds for which the blink sprite shows at the end of each countdown, 0.05 to 0.25; about
    // one chicken in twenty gets 1.5 below and blinks for most of the time.
    _blinkDuration = 0.05f + 0.2f * cosmeticRandom();
    _flapPhase = cosmeticRandom();
    _wingTexture = findResource<Texture>("chickenWings");
    if (cosmeticRandom() < 0.05f) _blinkDuration = 1.5f;
    _wings.bSkipVisibility = true;
    _blink.skin = findResource<Skin>("chickenBlink:0");
    _blink.updateVisuals();
    _blink.bSkipVisibility = true;
}

int Chicken::skinForPlanet() {
    const int planet = playField()->planet;
    return kSkinForPlanet[planet < 0 || planet > PlayField::LAST_PLANET ? 0 : planet];
}

void Chicken::construct() {
    ChickenConstructCall(this).executeEverywhere();
}

void Chicken::setSkin(int skinEnum) {
    ChickenSetSkinCall(this, skinEnum).executeEverywhere();
}

void Chicken::setBank(bool bBank) {
    ChickenSetBankCall(this, bBank).executeEverywhere();
}

void Chicken::local_construct() {
    Enemy::local_construct();
    setHealth(scaleByPlanet(100, 100));
    NetRole* role = JexNetwork::currentRole();
    int skinEnum = skinForPlanet();
    if (role->netRandom.getI(200) == 0) {
        setDrop(DROP_GOLDCOIN, 1.0f, 3);
        skinEnum = SPECIAL_SKIN;
    }
    setSkin(skinEnum);
    // The radius is fixed here from _bodyScale, so a scale set after construction changes the
    // picture but not the circle.
    addHitCircle(0.0f, -8.0f, 16.0f * _bodyScale);
    // Replaces the constructor's cosmetic phase with one from the role's generator. It must stay
    // after getI(200) above: swapping two draws from one generator changes both results.
    _flapPhase = role->netRandom.getF(1.0f);
}

void Chicken::local_setSkin(int skinEnum) {
    if (_skinEnum != SPECIAL_SKIN) _skinEnum = skinEnum;
    updateSkinEnum();
}

void Chicken::local_setBank(bool bBank) {
    _bBank = bBank;
}

void Chicken::netPostReplicate() {
    Enemy::netPostReplicate();
    _attackDelayMin = 3.0;
    _attackDelayMax = 30.0;
    _points = scaleByPlanet(1000, 100);
    const float p = playField()->gameProgress;
    // The divisor shrinks with campaign progress: the atom's chance is 1/45 at 0, 1/37.5 at 0.5
    // and 1/30 at 1, and the gift's goes from 1/50 to 1/30.
    setDrop(DROP_ATOM, 1.0f / (45.0f - 15.0f * p), 1);
    setDrop(DROP_GIFT, 1.0f / (50.0f - 20.0f * p), 1);
    setDrop(DROP_FOOD1, 1.0f / 70.0f, 1);
    setDrop(DROP_FOODSMALL, 0.05f, 1);
    setDrop(DROP_FOOD0, 0.8f, 1);
    updateSkinEnum();
}

void Chicken::updateSkinEnum() {
    if (uint32_t(_skinEnum) >= uint32_t(SKIN_COUNT)) JEX_ERROR("Unknown skin.");
    Skin* body = findResource<Skin>(kBodySkins[_skinEnum]);
    if (body == skin) return;
    skin = body;
    updateVisuals();
}

void Chicken::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    SkinArg::serialize(packet, _skinEnum);
    packet.doBool(_bBank);
}

void Chicken::tick(double t, double dt) {
    if (_motion) _motion->tick(t, dt);
    const Vec3 out = _motion ? _motion->_outputPos : position;
    const float heading = _motion ? _motion->_outputHeading : 0.0f;
    float phase = float(dt) * _flapRate + _flapPhase;
    _flapPhase = phase - std::floor(phase);
    const float k = std::cos(kTwoPi * _flapPhase);
    // A triangle wave: w climbs from 0 to 1 over the first half of the flap and falls back over
    // the second. With 9 frames, phase 0.25 gives w 0.5 and frame 4, so the frames play forward,
    // then backward.
    const float w = _flapPhase < 0.5f ? 2.0f * _flapPhase : 2.0f * (1.0f - _flapPhase);
    // At phase 0, k is 1: the body sits 4 units low, 1.03125 times as wide and that much flatter.
    // At phase 0.5 it is 4 units up, narrower and taller.
    const float squash = 1.0f + 0.03125f * k;
    const Vec3 bodyPos(out.x, out.y - 4.0f * k + _hitBounce.value, out.z);
    // A banking chicken leans at most 0.5 radians, -0.5 when heading right (0); otherwise the body
    // turns with its heading and is upright at pi / 2.
    const Vec3 bodyRot(0.0f, 0.0f, _bBank ? -0.5f * std::cos(heading) : heading - kPi / 2);
    const Vec3 bodyScale(_bodyScale * squash, _bodyScale / squash, 1.0f);
    set(nullptr, &bodyPos, &bodyRot, &bodyScale);
    {
        RoleSection client = RoleSection::clientOnly();
        if (client.runs()) {
            const int frames = int(_wingTexture->skins.size());
            Skin* frame = _wingTexture->skins[size_t(int(float(frames - 1) * w))].get();
            _wings.set(frame, &position, &rotation, &scale);
        }
    }
    _blinkTimer -= dt;
    if (_blinkTimer <= 0.0) _blinkTimer = 0.2 + 1.8 * cosmeticRandom();
    // Ticked after its value was used, so a fresh jolt shows its full 8 units for one frame before
    // it decays.
    _hitBounce.tick(t, dt);
    Enemy::tick(t, dt);
}

void Chicken::draw() {
    _wings.draw();
    Enemy::draw();
    if (EffectDetail::isSetHigh() && _blinkDuration > _blinkTimer) {
        _blink.set(nullptr, &position, &rotation, &scale);
        _blink.draw();
    }
}

void Chicken::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    if (bLethal) return;
    _hitBounce.setValue(8.0f);
    _hitBounce.setTarget(0.0f, 0.0f);
    squawkOnHit(_lastPluckTime, x, y, z);
}

// The caller owns lastPluckTime, so each chicken has its own limit. A skipped hit leaves it alone:
// after a squawk at 10.0, hits at 10.3 and 10.5 are silent and one at 10.6 sounds.
void Chicken::squawkOnHit(double& lastPluckTime, float x, float y, float z) {
    const double now = clockNow();
    if (now - lastPluckTime <= 0.5) return;
    playSoundAt(findResource<Sound>(kPluckSounds[cosmeticPick(6)]), Vec3(x, y, z), 0.0f, 0.2f);
    lastPluckTime = now;
}

void Chicken::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    showDeath(position, 4);
}

void Chicken::showDeath(const Vec3& where, int smokeCount) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->topEffectLayer->addLast(new Smoke(smokeCount, where.x, where.y, where.z, 10.0f,
                                                   50.0f, 0.0f, kTwoPi, 1.0, 2.0, 1.0f, 2.0f,
                                                   kWhite));
    if (EffectDetail::isSetHigh()) {
        playField()->topEffectLayer->addLast(new EffectFeather(where.x, where.y, where.z,
                                                               kTwoPi * cosmeticRandom(),
                                                               25.0f + 25.0f * cosmeticRandom()));
    }
    playSoundAt(findResource<Sound>(kDeathSounds[cosmeticPick(6)]), where, 0.0f, 0.2f);
}

void Chicken::local_attack(float x, float y, float z, int attackType) {
    layEgg(x, y - 10.0f, z, Vec3(x, y, z));
}

void Chicken::layEgg(float x, float y, float z, const Vec3& soundAt) {
    NetRole* role = JexNetwork::currentRole();
    auto* egg = ReplicatedSpawn::make<Egg>();
    const float p = playField()->gameProgress;
    // The spread widens with progress: 50 to 100 at progress 0, 50 to 300 at progress 1.
    const float speed = 50.0f + role->netRandom.getF(200.0f * p + 50.0f);
    egg->launch(x, y, z, -kPi / 2, speed, true, false);
    ReplicatedSpawn::place(egg, playField()->enemyShotLayer);
    playSoundAt(findResource<Sound>("eggDrop"), soundAt, -0.25f, 0.25f);
}
