/*
 * Gives an enemy a row of stages in place of a single life. local_construct enters the first one
 * through setStage; when the health runs out, local_die usually goes to loseBalloon, which asks
 * for the next stage on every peer, and local_setStage refills the health and changes the picture.
 * Reaching MAXSTAGE starts the fall, and from then on local_die ends the enemy. tick, local_hit
 * and local_die all choose their behaviour by _enemyStage, while squawk, death effects and eggs
 * come from Chicken's static helpers.
 */
#include "enemies/ChickenBalloon.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/Chicken.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(ChickenBalloon, 0x538a925cu, Enemy, Creation::SENT);

namespace {

// The picture of each stage.
const char* const kStageSkins[] = {"chickenBalloon:0", "chickenBalloon:1", "chickenBalloon:2",
                                   "chickenBalloon:3", "chickenBalloon:4", "chickenBalloon:5"};
static_assert(sizeof kStageSkins / sizeof *kStageSkins == ChickenBalloon::MAXSTAGE + 1,
              "a picture per stage");

// A stage from a peer: a starting stage hangs (below MAXSTAGE), a stage may
// also be the fall.
using StartingStageArg = CallArg::Index<ChickenBalloon::MAXSTAGE>;
using AnyStageArg = CallArg::Index<ChickenBalloon::MAXSTAGE + 1>;

}  // namespace

JEX_DECLARE_REMOTE_CALL(ChickenBalloonConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &ChickenBalloon::local_construct, StartingStageArg);
JEX_REGISTER_REMOTE_CALL(ChickenBalloonConstructCall, 0xd876c9c4u);
JEX_DECLARE_REMOTE_CALL(ChickenBalloonSetStageCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &ChickenBalloon::local_setStage, AnyStageArg);
JEX_REGISTER_REMOTE_CALL(ChickenBalloonSetStageCall, 0xe86c699du);
// Registered so that every peer's registry holds them; hits, deaths and
// attacks arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(ChickenBalloonHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_hitAt, CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(ChickenBalloonHitCall, 0xb143e96eu);
JEX_DECLARE_REMOTE_CALL(ChickenBalloonDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(ChickenBalloonDieCall, 0x78f9e2a2u);
JEX_DECLARE_REMOTE_CALL(ChickenBalloonAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(ChickenBalloonAttackCall, 0x5fa81e97u);

ChickenBalloon::ChickenBalloon() {
    setDrop(DROP_FOOD7, 1.0f / 60.0f, 1);
    setDrop(DROP_FOOD6, 0.025f, 1);
    setDrop(DROP_FOODSMALL, 0.05f, 1);
    setDrop(DROP_FOOD0, 1.0f, 1);
    skin = findResource<Skin>("chickenBalloon:0");
    updateVisuals();
}

void ChickenBalloon::construct(int startingStage) {
    ChickenBalloonConstructCall(this, startingStage).executeEverywhere();
}

void ChickenBalloon::setStage(int stage) {
    ChickenBalloonSetStageCall(this, stage).executeEverywhere();
}

void ChickenBalloon::local_construct(int startingStage) {
    Enemy::local_construct();
    // clang-format off
    JEX_ASSERT(startingStage<MAXSTAGE);
    // clang-format on
    setStage(startingStage);
    addHitCircle(0.0f, -30.0f, 16.0f);
}

void ChickenBalloon::netPostReplicate() {
    Enemy::netPostReplicate();
    _attackDelayMin = 3.0;
    _attackDelayMax = 10.0;
    _points = scaleByPlanet(5000, 1000);
    updateSkin();
}

void ChickenBalloon::local_setStage(int stage) {
    _enemyStage = stage;
    if (stage == MAXSTAGE) startFall();
    // Replaces the health outright, so surplus damage is lost: a blow that takes it to -200 costs
    // one balloon, not several.
    setHealth(scaleByPlanet(100, 25));
    updateSkin();
}

// The chicken leaves its formation and falls to a tenth of the view's height
// below its bottom edge, where the enemy base removes it without points.
void ChickenBalloon::startFall() {
    if (!_motion) return;
    // The old steps must go first: cleared later, the fall would go with them. Every peer that has
    // a motion clears it, but only the server adds the fall step.
    _motion->clear();
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs()) return;
    _motion->setKillWhenDone(true);
    auto* fall = ReplicatedSpawn::make<AnimatorMoveTo>();
    // With a view 600 high centred on 0, the bottom edge is at -300 and the target at -360; x
    // stays where the motion had it.
    fall->setTarget(100.0f, false, _motion->_outputPos.x, -0.6f * Camera::fovHeight(), 0.0f);
    ReplicatedSpawn::place(fall, _motion);
}

void ChickenBalloon::updateSkin() {
    // The index has no check of its own here: AnyStageArg bounds what peers send, and loseBalloon
    // adds 1 only while the stage is below MAXSTAGE.
    Skin* picture = findResource<Skin>(kStageSkins[_enemyStage]);
    if (picture == skin) return;
    skin = picture;
    updateVisuals();
}

void ChickenBalloon::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    AnyStageArg::serialize(packet, _enemyStage);
    packet.doHalf(_swingAngle);
    // An infinite angle would trap the wrapping loops in tick, since infinity minus 2 pi is still
    // infinity, and NaN would spoil the rotation, so the value is zeroed besides failing the
    // packet.
    if (packet.isReading() && !std::isfinite(_swingAngle)) {
        _swingAngle = 0.0f;
        packet.setReadError();
    }
}

void ChickenBalloon::tick(double t, double dt) {
    if (_motion) _motion->tick(t, dt);
    const Vec3 out = _motion ? _motion->_outputPos : position;
    position = Vec3(out.x, out.y + _hitBounce.value, out.z);
    updateVisuals();
    if (_enemyStage >= MAXSTAGE) {
        // Adds to the last sway angle, so the fall begins without a jump; 6 radians per second is
        // about one turn every 1.05 s.
        rotation.z += 6.0f * float(dt);
    } else {
        _swingAngle += 4.0f * float(dt);
        while (_swingAngle >= kTwoPi) _swingAngle -= kTwoPi;
        while (_swingAngle < 0.0f) _swingAngle += kTwoPi;
        rotation.z = 0.1f * std::cos(_swingAngle);
    }
    updateVisuals();
    _hitBounce.tick(t, dt);
    Enemy::tick(t, dt);
}

void ChickenBalloon::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    // Runs for a lethal hit too, because a chicken that loses a balloon stays in play.
    _hitBounce.setValue(8.0f);
    _hitBounce.setTarget(0.0f, 0.0f);
    if (_enemyStage >= MAXSTAGE) return;
    Chicken::squawkOnHit(_lastPluckTime, x, y, z);
}

void ChickenBalloon::local_die(GameObject* fromObject) {
    // At a hanging stage a health of -200 costs a balloon, while -1000 kills at once, whatever
    // balloons are left; -999 is still not enough.
    if (_enemyStage >= MAXSTAGE || _health < -999) {
        Enemy::local_die(fromObject);
        Chicken::showDeath(position, 5);
        return;
    }
    loseBalloon();
}

// Stages 0 to 3 give -0.25, 0.0625, 0.375 and 0.6875; stage 4 deflates instead. loseBalloon passes
// the result as both pitch values.
float ChickenBalloon::popPitch(int stage) {
    return 0.3125f * float(stage) - 0.25f;
}

// Each pop sounds higher; the last balloon deflates. No points, no drops:
// the chicken stays in play with full health.
void ChickenBalloon::loseBalloon() {
    if (_enemyStage == MAXSTAGE - 1) {
        playSoundAt(findResource<Sound>("balloonDeflate"), position, 0.0f, 0.35f);
    } else {
        const float pitch = popPitch(_enemyStage);
        playSoundAt(findResource<Sound>("balloonPop"), position, pitch, pitch);
    }
    setStage(_enemyStage + 1);
}

void ChickenBalloon::local_attack(float x, float y, float z, int attackType) {
    Chicken::layEgg(x, y - 40.0f, z, Vec3(x, y, z));
}
