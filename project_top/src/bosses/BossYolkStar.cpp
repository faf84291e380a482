/*
 * Runs a boss whose death is put off until its last stage. local_construct glides the star in,
 * sets stage 0 and hangs the ray guns on it as group members. When its health is spent, local_die
 * either moves to the next stage through setStage, which refills the health and throws out
 * chickens and prizes, or breaks the star apart and lets the enemy's own death run. Game objects
 * are placed with draws from the role's shared netRandom, while sounds, smoke and sparks belong to
 * the clients.
 */
#include "bosses/BossYolkStar.h"

#include "audio/Sound.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/YolkCrackSounds.h"
#include "bosses/YolkEgg.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleGift.h"
#include "enemies/EnemyGroupBatch.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "world/Angles.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossYolkStar, 0x1fd43737u, EnemyGroup, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(BossYolkStarConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossYolkStar::local_construct);
JEX_REGISTER_REMOTE_CALL(BossYolkStarConstructCall, 0x9f75addfu);
JEX_DECLARE_REMOTE_CALL(BossYolkStarSetStageCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossYolkStar::local_setStage, BossYolkStar::StageArg);
JEX_REGISTER_REMOTE_CALL(BossYolkStarSetStageCall, 0x169841f1u);
// Registered so that every peer's registry holds them; hits and deaths
// arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossYolkStarHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BossYolkStarHitCall, 0xe6fd6309u);
JEX_DECLARE_REMOTE_CALL(BossYolkStarDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossYolkStarDieCall, 0xef2b03fdu);

namespace {

// The guns' stretches as fractions of half the view's width.
const float kStretch[BossYolkStar::RAYGUNS][2] = {
    {-0.9f, -0.5f}, {-0.45f, -0.05f}, {0.05f, 0.45f}, {0.45f, 0.9f}};

}  // namespace

BossYolkStar::BossYolkStar() {
    _points = 1000000;
    setDrop(DROP_COIN, 1.0f, 30);
    _bCountInStats = true;
    // The star is a group, but losing its members must not end it; its own stages decide that.
    bFinishWhenEmpty = false;
    // The skin is set here because local_construct reads its height to place the star above the
    // view.
    skin = findResource<Skin>("yolkSurface:0");
    updateVisuals();
}

void BossYolkStar::raygunStretch(int i, float width, float& xMin, float& xMax) {
    // For a width of 2000, gun 0 gets -900 to -500. The index is not checked, so i must stay below
    // RAYGUNS.
    xMin = width * kStretch[i][0] * 0.5f;
    xMax = width * kStretch[i][1] * 0.5f;
}

void BossYolkStar::construct() {
    BossYolkStarConstructCall(this).executeEverywhere();
}

void BossYolkStar::setStage(int stage) {
    BossYolkStarSetStageCall(this, stage).executeEverywhere();
}

// Above the view, out of the enclosing group's frame, then straight down
// into place; the circle's lowest point is the star's origin.
void BossYolkStar::local_construct() {
    EnemyGroup::local_construct();
    const float top = Camera::halfHeight();
    const float h = skin ? skin->height : 0.0f;
    // The star starts one and a half skin heights above its resting place. With no skin h is 0 and
    // it starts where the glide ends.
    _motion->setOutput(0.0f, top + 1.5f * h, 0.0f, 0.0f, 0.0f);
    auto* glide = ReplicatedSpawn::make<AnimatorMoveTo>();
    // With true as the second argument the first is a share of the path per second: 1 / 10 gives a
    // ten-second glide whatever the star's height.
    glide->setTarget(1.0f / ENTRY_SECONDS, true, 0.0f, top, 0.0f);
    _motion->netAddChild(ReplicatedSpawn::announce(glide));
    setStage(0);
    addHitCircle(0.0f, 750.0f, 750.0f);
    addRayguns();
}

void BossYolkStar::addRayguns() {
    // The width is read once and each gun stores its own stretch, so a later change of view width
    // does not move the stretches.
    const float width = Camera::fovWidth();
    for (int i = 0; i < RAYGUNS; ++i) {
        float xMin = 0.0f;
        float xMax = 0.0f;
        raygunStretch(i, width, xMin, xMax);
        auto* gun = ReplicatedSpawn::make<EnemyYolkRaygun>();
        gun->construct(xMin, xMax);
        addMember(ReplicatedSpawn::announce(gun));
    }
}

void BossYolkStar::local_setStage(int stage) {
    _bossStage = stage;
    // Each stage starts from full health, stage 0 included, which makes 400000 over the five
    // stages.
    setHealth(STAGE_HEALTH);
    // Stage 0 is the star's arrival, not a crack, so nothing is released. Entering stage 3
    // releases 6 chickens, 3 at a time, with two gifts and two atoms.
    if (stage <= 0) return;
    releaseChickens(chickensForStage(stage), chickenBatchForStage(stage));
    throwGift();
    throwGift();
    throwAtom();
    throwAtom();
    playSoundAt(findResource<Sound>("eggShellCrack"), position, -0.5f, -0.5f);
}

// Banking wanderers queued dormant just outside the view, let in batchSize
// at a time: the controller's own chicken batch.
void BossYolkStar::releaseChickens(int count, int batchSize) {
    playField()->addChickenBatch(count, batchSize);
}

// Gifts and atoms appear just above the view, around its centre, and fall in.
void BossYolkStar::throwGift() {
    auto* gift = ReplicatedSpawn::make<CollectibleGift>();
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    // The draws come from a stream the peers share, so their number and order must match
    // everywhere: y, x, then type. Separate statements fix that order, which an argument list
    // would not. A height of 1000 gives y from 525 to 650, just above the edge at 500; a width of
    // 2000 gives x from -900 to 900.
    const float y = Camera::fovHeight() * (random.getF(0.25f) + 1.05f) * 0.5f;
    const float x = Camera::fovWidth() * (random.getF(1.8f) - 0.9f) * 0.5f;
    const int type = int(random.getI(7));
    gift->construct(type, x, y, 0.0f);
    playField()->collectibleLayer->netAddChild(ReplicatedSpawn::announce(gift));
}

void BossYolkStar::throwAtom() {
    auto* atom = ReplicatedSpawn::make<CollectibleAtom>();
    // The same placing as a gift's, but with two draws instead of three, since an atom has no
    // type.
    NetRandom& random = JexNetwork::currentRole()->netRandom;
    const float y = Camera::fovHeight() * (random.getF(0.25f) + 1.05f) * 0.5f;
    const float x = Camera::fovWidth() * (random.getF(1.8f) - 0.9f) * 0.5f;
    atom->construct(x, y, 0.0f);
    playField()->collectibleLayer->netAddChild(ReplicatedSpawn::announce(atom));
}

void BossYolkStar::serializeState(Packet& packet) {
    EnemyGroup::serializeState(packet);
    // The stage is restored as a bare number, without local_setStage, so reading the state does
    // not release another round of chickens and prizes.
    BossYolkStar::StageArg::serialize(packet, _bossStage);
}

void BossYolkStar::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || bLethal) return;
    const double now = clockNow();
    // Cracks are kept more than half a second apart: after one at 10.0 s a hit at 10.5 is silent
    // and one at 10.6 sounds.
    if (now - _lastCrackTime <= 0.5) return;
    // The sound is picked with cosmeticPick because this part runs on clients alone; a draw from
    // netRandom here would put them out of step with the server.
    playSoundAt(findResource<Sound>(kYolkCrackSounds[cosmeticPick(4)]), Vec3(x, y, z), -0.25f,
                0.25f);
    _lastCrackTime = now;
}

void BossYolkStar::local_die(GameObject* fromObject) {
    // Stages 0 to 3 return before Enemy::local_die, so the star lives on with the health
    // local_setStage gives it; at stage 4 the death goes through.
    if (_bossStage < STAGES - 1) {
        setStage(_bossStage + 1);
        return;
    }
    // The egg joins the wave layer before the star's own death runs, so the wave is not left
    // without either of them.
    breakApart();
    Enemy::local_die(fromObject);
    explode();
}

// Four atoms, then the yolk egg, which keeps the wave going.
void BossYolkStar::breakApart() {
    for (int i = 0; i < 4; ++i) throwAtom();
    auto* egg = ReplicatedSpawn::make<YolkEgg>();
    egg->construct();
    playField()->waveLayer->netAddChild(ReplicatedSpawn::announce(egg));
}

void BossYolkStar::explode() {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    PlayField* controller = playField();
    const float w = Camera::fovWidth();
    const float left = -0.6f * w * 0.5f;
    const float right = 0.6f * w * 0.5f;
    for (int i = 0; i < 3; ++i) {
        // The three bursts lie at -0.3, 0 and 0.3 of the view's width from the star, or -600, 0
        // and 600 for a width of 2000, with the middle one 20 units lower.
        const float dx = left + (right - left) * 0.5f * float(i);
        const float dy = i == 1 ? -20.0f : 0.0f;
        const float x = position.x + dx;
        const float y = position.y + dy;
        controller->topEffectLayer->addLast(new Smoke(20, x, y, position.z, 200.0f, 800.0f,
                                                      kHeadingDown, kPi, 0.25, 0.5, 5.0f, 10.0f,
                                                      UColor(255, 128, 0, 255)));
        controller->topEffectLayer->addLast(new SparkBurst(20, x, y, position.z, 400.0f, 1200.0f,
                                                           kHeadingDown, kPi,
                                                           UColor(255, 173, 0, 255), 0.4, 10.0f));
    }
    playSoundAt(findResource<Sound>("explosionBoss"), position, 0.0f, 0.0f);
    controller->shake(0.12f, 2.5f);
}
