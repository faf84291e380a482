#include "bosses/BossMotherHen.h"

#include "audio/Sound.h"
#include "bosses/YolkCrackSounds.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectEggSplat.h"
#include "enemies/BulletPurpleBolt.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossMotherHen, 0xbec34fe1u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossMotherHenConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossMotherHen::local_construct);
JEX_REGISTER_REMOTE_CALL(BossMotherHenConstructCall, 0x10617509u);
JEX_DECLARE_REMOTE_CALL(BossMotherHenSetStageCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossMotherHen::local_setStage, BossMotherHen::StageArg);
JEX_REGISTER_REMOTE_CALL(BossMotherHenSetStageCall, 0xd0d9b0dbu);
// Registered so that every peer's registry holds them; hits, attacks and
// deaths arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossMotherHenHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BossMotherHenHitCall, 0xe96caf33u);
JEX_DECLARE_REMOTE_CALL(BossMotherHenAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(BossMotherHenAttackCall, 0x85f807fcu);
JEX_DECLARE_REMOTE_CALL(BossMotherHenDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossMotherHenDieCall, 0x6946f8a7u);

namespace {

const uint8_t kOverlayAlpha[BossMotherHen::OVERLAY_STAGES] = {0,   32,  64,  96,  128, 160, 192,
                                                              224, 255, 255, 255, 255, 255, 255};

}  // namespace

BossMotherHen::BossMotherHen() {
    _attackDelayMin = 2.0;
    _attackDelayMax = 2.0;
    _resistMask = DAMAGE_LIGHTNING;
    _weakMask = DAMAGE_PLASMA | DAMAGE_FORK;
    _points = 50000;
    setDrop(DROP_GIFT, 1.0f, 1);
    skin = findResource<Skin>("bossMotherHen:0");
    updateVisuals();
    _overlaySprite.skin = findResource<Skin>("bossMotherHen:1");
    _overlaySprite.color = UColor(255, 255, 255, 0);
    _overlaySprite.updateVisuals();
}

BossMotherHen::~BossMotherHen() = default;

int BossMotherHen::healthForStage(int stage) {
    return 1000 * stage + 500;
}

int BossMotherHen::overlayAlpha(int stage) {
    return stage >= 0 && stage < OVERLAY_STAGES ? kOverlayAlpha[stage] : 255;
}

float BossMotherHen::boltHeading(float offset, int i, int n) {
    return offset + float(i) / float(n) * kTwoPi;
}

Vec3 BossMotherHen::roamTarget(float r1, float r2) {
    return Vec3(600.0f * r2 - 300.0f, 200.0f * r1, 0.0f);
}

void BossMotherHen::construct() {
    BossMotherHenConstructCall(this).executeEverywhere();
}

void BossMotherHen::setStage(int stage) {
    BossMotherHenSetStageCall(this, stage).executeEverywhere();
}

void BossMotherHen::local_construct() {
    Enemy::local_construct();
    const float h = Camera::fovHeight();
    addPathLeg(0.25f, true, Vec3(0.0f, h * 1.5f * 0.5f, 0.0f), Vec3(),
               Vec3(0.0f, h * 0.5f * 0.5f, 0.0f), Vec3());
    setStage(0);
    addHitCircle(0.0f, -25.0f, 90.0f);
}

void BossMotherHen::local_setStage(int stage) {
    _bossStage = stage;
    setHealth(healthForStage(stage));
    showStage();
}

void BossMotherHen::showStage() {
    _overlaySprite.color.a = uint8_t(overlayAlpha(_bossStage));
}

// The next path goes in before the move (AnimatorSequence.h says why).
void BossMotherHen::tick(double t, double dt) {
    if (_motion) {
        roamOnServer();
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
    }
    _overlaySprite.position = position;
    _overlaySprite.updateVisuals();
    Enemy::tick(t, dt);
}

void BossMotherHen::roamOnServer() {
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs() || _motion->_firstChild) return;
    const float r1 = cosmeticRandom();
    const float r2 = cosmeticRandom();
    addPathLeg(0.35f, true, _motion->_outputPos, Vec3(), roamTarget(r1, r2), Vec3());
}

void BossMotherHen::draw() {
    Enemy::draw();
    _overlaySprite.draw();
}

void BossMotherHen::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    BossMotherHen::StageArg::serialize(packet, _bossStage);
}

void BossMotherHen::netPostReplicate() {
    Enemy::netPostReplicate();
    showStage();
}

// Every peer makes the same bolts in the same order from the same draw.
void BossMotherHen::local_attack(float x, float y, float z, int) {
    const int n = _bossStage + 1;
    NetRole* role = JexNetwork::currentRole();
    const float offset = role->netRandom.getF(kTwoPi);
    for (int i = 0; i < n; ++i) {
        auto* bolt = ReplicatedSpawn::make<BulletPurpleBolt>();
        bolt->construct(x, y, z, boltHeading(offset, i, n), float(BOLT_SPEED));
        ReplicatedSpawn::place(bolt, playField()->enemyShotLayer);
    }
    playSoundAt(findResource<Sound>("zap3"), Vec3(x, y, z), 0.0f, 0.1f);
}

void BossMotherHen::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || bLethal) return;
    const double now = clockNow();
    if (now - _lastCrackTime <= 0.5) return;
    playSoundAt(findResource<Sound>(kYolkCrackSounds[cosmeticPick(4)]), Vec3(x, y, z), -0.25f,
                0.25f);
    _lastCrackTime = now;
}

void BossMotherHen::local_die(GameObject* fromObject) {
    if (_bossStage < STAGES - 1) {
        playSoundAt(findResource<Sound>("eggShellCrack"), position, 0.0f, 0.0f);
        setStage(_bossStage + 1);
        return;
    }
    Enemy::local_die(fromObject);
    playField()->enemyShotLayer->netReleaseChildren();
    burst();
}

void BossMotherHen::burst() {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    playField()->topEffectLayer->addLast(
        new EffectEggSplat(position.x, position.y, position.z, 1.0f));
    playField()->shake(0.1f, 1.0f);
}
