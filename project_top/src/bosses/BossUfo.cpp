#include "bosses/BossUfo.h"

#include <cmath>
#include <cstdlib>

#include "audio/Sound.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Texture.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "players/PlayerObject.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/ClientSoundScope.h"
#include "world/PlayField.h"
#include "world/PlayRoot.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossUfo, 0xe3d1d041u, EnemyGroup, Creation::NONE);

// Registered so that every peer's registry holds them: the variants'
// construct calls run the base's construct work, and hits and deaths arrive
// through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossUfoConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossUfo::local_construct);
JEX_REGISTER_REMOTE_CALL(BossUfoConstructCall, 0x5777d269u);
JEX_DECLARE_REMOTE_CALL(BossUfoHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BossUfoHitCall, 0x6532bc93u);
JEX_DECLARE_REMOTE_CALL(BossUfoDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossUfoDieCall, 0xea667e07u);

BossUfo::BossUfo() {
    findResource<Sound>("ufoEngine");
    _bodyTexture = findResource<Texture>("bossUfo");
    _bCountInStats = true;
    _weakMask = DAMAGE_LIGHTNING | DAMAGE_PLASMA | DAMAGE_FORK;
    setDrop(DROP_ATOM, 1.0f, 1);
    setDrop(DROP_COIN, 1.0f, 15);
    bFinishWhenEmpty = false;
    _bodySprite.bSkipVisibility = true;
    if (!_bodyTexture->skins.empty()) _bodySprite.skin = _bodyTexture->skins.front().get();
    if (JEX->debugLevel & DEBUG_GAME) _bodySprite.color.a = 64;
    _bodySprite.updateVisuals();
}

BossUfo::~BossUfo() {
    if (_engineSound) _engineSound->stop();
}

void BossUfo::local_construct() {
    EnemyGroup::local_construct();
    _motion->setHeadingMode(AnimatorSequence::HEADING_TILT_QUARTER);
    _motion->setOutput(0.0f, Camera::fovHeight(), 0.0f, 0.0f, 0.0f);
    addHitCircle(0.0f, 0.0f, 40.0f);
    addHitCircle(-55.0f, 0.0f, 25.0f);
    addHitCircle(55.0f, 0.0f, 25.0f);
    // The hum is made only where it is heard: one channel per process.
    ClientSoundScope sound;
    if (!sound.plays() || _engineSound) return;
    _engineSound = std::make_unique<SoundChannel>(findResource<Sound>("ufoEngine"));
    _engineSound->play();
}

void BossUfo::tick(double t, double dt) {
    EnemyGroup::tick(t, dt);
    animateOnClient(dt);
}

// Four runs through the frames per second; the last frame repeats the first
// and is never shown.
void BossUfo::animateOnClient(double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const float phase = _bodyPhase + 4.0f * float(dt);
    _bodyPhase = phase - std::floor(phase);
    const size_t frames = _bodyTexture->skins.size();
    Skin* frame = frames > 1 ? _bodyTexture->skins[size_t(_bodyPhase * float(frames - 1))].get()
                             : _bodySprite.skin;
    _bodySprite.set(frame, &position, &rotation, &scale);
    if (_engineSound) _engineSound->setPanFromX(position);
}

void BossUfo::draw() {
    Enemy::draw();
    _bodySprite.draw();
}

void BossUfo::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    _ricochet.onHit(Vec3(x, y, z), bLethal);
}

void BossUfo::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    playField()->enemyShotLayer->netReleaseChildren();
    showDeath();
}

void BossUfo::showDeath() {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const Vec3 p = position;
    JexBase* layer = playField()->topEffectLayer;
    layer->addLast(new Smoke(20, p.x, p.y, p.z, 50.0f, 500.0f, 0.0f, kTwoPi, 0.25, 0.5, 5.0f, 10.0f,
                             UColor(0xffc0c060u)));
    layer->addLast(new SparkBurst(20, p.x, p.y, p.z, 300.0f, 500.0f, 0.0f, kTwoPi,
                                  UColor(0xff00ff80u), 0.4, 5.0f));
    layer->addLast(new Smoke(10, p.x, p.y, p.z, 50.0f, 200.0f, 0.0f, kTwoPi, 0.3, 0.6, 3.0f, 6.0f,
                             UColor(0xff00ff80u)));
    playSoundAt(findResource<Sound>("explosionBoss"), p, 0.0f, 0.0f);
    playField()->shake(0.12f, 2.5f);
}

void BossUfo::moveAndAim(float speed) {
    NetRole* role = JexNetwork::currentRole();
    const float r1 = role->netRandom.getF(1.5f);
    const float r2 = role->netRandom.getF(0.25f);
    const float r3 = role->netRandom.getF(1.5f);
    const float r4 = role->netRandom.getF(0.75f);
    const float w = Camera::fovWidth();
    const float h = Camera::fovHeight();
    const float halfH = Camera::halfHeight();
    const Vec3 p0 = _motion->_outputPos;
    const float k = p0.y > halfH ? 0.6f : r4;
    const Vec3 p1((r3 - 0.75f) * w * 0.5f, k * h * 0.5f, 0.0f);
    const Vec3 p2((r1 - 0.75f) * w * 0.5f, (r2 + 0.5f) * h * 0.5f, 0.0f);
    auto* path = ReplicatedSpawn::make<AnimatorPath>();
    path->setSpeed(speed, true);
    ReplicatedSpawn::announce(path);
    path->addPoint(p0.x, p0.y, p0.z, 0.0f, 100.0f, 0.0f);
    path->addPoint(p1.x, p1.y, p1.z, p2.x - p0.x, p2.y - p0.y, 0.0f);
    path->addPoint(p2.x, p2.y, p2.z, 0.0f, 100.0f, 0.0f);
    _motion->netAddChild(path);

    const float r5 = role->netRandom.getF(1.0f);
    const float r6 = role->netRandom.getF(1.0f);
    const float left = (r5 - 1.0f) * w * 0.5f;
    const float right = r6 * w * 0.5f;
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        auto* turret = dynamic_cast<GunTurret*>(static_cast<JexBase*>(node));
        if (!turret || turret->bDead || node->isSkipped()) continue;
        const float mountX = turret->_motion ? turret->_motion->_relOutputPos.x : 0.0f;
        turret->aimAt(mountX < 0.0f ? left : right, -halfH, 0.0f, speed);
    }
}

PlayerObject* BossUfo::findTargetShip() {
    PlayRoot* root = PlayRoot::current();
    PlayerInfo* player = root ? root->findRandomPlayerInfo_local() : nullptr;
    return player ? player->ship() : nullptr;
}

void BossUfo::fireTurret(GunTurret* turret) {
    if (!turret) return;
    turret->fire(turret->position.x, turret->position.y, turret->position.z, turret->rotation.z);
}

void BossUfo::aimTurret(GunTurret* turret, const Vec3& target, float speed) {
    if (turret) turret->aimAt(target.x, target.y, target.z, speed);
}

void BossUfo::setEngineFrequency(float ratio, double duration) {
    RoleSection client = RoleSection::clientOnly();
    if (client.runs() && _engineSound) _engineSound->setFrequency(ratio, duration);
}

void BossUfo::runAttackCycle(const AttackCycle& cycle) {
    switch (state) {
        case UFO_MOVE:
            moveAndAim(cycle.flightSpeed);
            setEngineFrequency(1.4f, 1.0);
            gotoState(UFO_AIM, cycle.flightTime);
            break;
        case UFO_AIM: {
            _volley = 0;
            RoleSection server = RoleSection::serverOnly();
            if (server.runs()) aimTurrets(1.0f);
        }
            setEngineFrequency(1.0f, 0.25);
            gotoState(UFO_FIRE, 1.0);
            break;
        case UFO_FIRE: {
            RoleSection server = RoleSection::serverOnly();
            if (server.runs()) fireTurrets();
        }
            ++_volley;
            gotoState(UFO_REAIM, cycle.fireToReaim);
            break;
        case UFO_REAIM:
            if (_volley >= cycle.volleys) {
                gotoState(UFO_MOVE, 0.0);
                break;
            }
            {
                RoleSection server = RoleSection::serverOnly();
                if (server.runs()) aimTurrets(3.0f);
            }
            gotoState(UFO_FIRE, cycle.reaimToFire);
            break;
        default:
            break;
    }
}

// The volley count from a peer counts a loop's progress: it must lie within
// what a phase can reach.
void BossUfo::serializeAttackState(Packet& packet) {
    Enemy::serializeState(packet);
    serializeStateMachine(packet);
    packet.doInt(_volley);
    if (packet.isReading() && (_volley < 0 || _volley > 64)) {
        _volley = 0;
        packet.setReadError();
    }
}
