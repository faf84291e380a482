/*
 * Runs the giant chicken boss from entry to death. Each tick advances the flight path, lets the
 * server add a leg when the path has run out, turns the path's output and the bob phase into
 * position, tilt and size, and then lets clients bend the wings, turn the feet and pick a head
 * frame. A hit sets the flash value on clients, which pose and the animation read until it fades.
 * Gameplay draws use the role's generator, which the peers must advance alike, while cosmetic
 * draws stay outside it.
 */
#include "bosses/BossChicken.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectFeather.h"
#include "enemies/ChickenSounds.h"
#include "enemies/Egg.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "particles/Smoke.h"
#include "particles/SparkBurst.h"
#include "shapes/CurvedQuadStrip.h"
#include "shell/EffectDetail.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(BossChicken, 0xb7af9f8cu, Enemy, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(BossChickenConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &BossChicken::local_construct, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(BossChickenConstructCall, 0xc33f4d74u);
// Registered so that every peer's registry holds them; hits, deaths and
// attacks arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(BossChickenHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(BossChickenHitCall, 0x0f06c51eu);
JEX_DECLARE_REMOTE_CALL(BossChickenDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(BossChickenDieCall, 0xf76dba52u);
JEX_DECLARE_REMOTE_CALL(BossChickenAttackCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &Enemy::local_attackFrom, CallArg::Vector2Half, CallArg::Int);
JEX_REGISTER_REMOTE_CALL(BossChickenAttackCall, 0x0e27c047u);

namespace {

constexpr float kStraightDown = -kPi / 2;

}  // namespace

// Variants set their own numbers in constructors that run after this one, so masks, delay and
// skins here are defaults that they may replace.
BossChicken::BossChicken() {
    _headTexture = findResource<Texture>("chickenBossHeadXmas");
    _weakMask = DAMAGE_SHOT | DAMAGE_FORK;
    _resistMask = DAMAGE_PLASMA;
    _initialAttackDelay = 3.0;
    _bodySprite.skin = findResource<Skin>("chickenBoss:0");
    _bodySprite.updateVisuals();
    for (Renderable& wing : _wingSprites) {
        // Each wing's strip is made with new for that wing alone, unlike the body, foot and head
        // skins, which come from the resources.
        wing.bOwnsSkin = true;
        wing.bSkipVisibility = true;
    }
    setWingTexture(0, "chickenBossWing:0");
    setWingTexture(1, "chickenBossWing:0");
    // The strip's origin is at its left middle, so a negative x scale makes the second wing reach
    // out to the other side.
    _wingSprites[1].scale = Vec3(-1.0f, 1.0f, 1.0f);
    _wingSprites[1].updateVisuals();
    setFootSkin(0, "chickenBoss:1");
    setFootSkin(1, "chickenBoss:1");
    _footSprites[1].scale = Vec3(-1.0f, 1.0f, 1.0f);
    _footSprites[1].updateVisuals();
    _headSprite.position = Vec3(0.0f, -2.0f, 0.0f);
    if (!_headTexture->skins.empty()) _headSprite.skin = _headTexture->skins.front().get();
    _headSprite.updateVisuals();
    for (Renderable* sprite : {&_bodySprite, &_footSprites[0], &_footSprites[1], &_headSprite}) {
        sprite->bSkipVisibility = true;
    }
}

// The members go in reverse order: head, feet, wings (each with its strip),
// body.
BossChicken::~BossChicken() = default;

// Null until setWingTexture has run once for this wing, which is how that method recognises its
// first call. The cast holds as long as nothing but a CurvedQuadStrip is put in a wing's skin.
CurvedQuadStrip* BossChicken::wingStrip(int wing) const {
    return static_cast<CurvedQuadStrip*>(_wingSprites[wing].skin);
}

// The first call makes the strip; later ones give it another texture (wing
// and glove are textures of their own), keeping the bend it had.
void BossChicken::setWingTexture(int wing, const char* skinName) {
    auto* source = findResource<Quad>(skinName);
    Renderable& sprite = _wingSprites[wing];
    auto* strip = wingStrip(wing);
    if (!strip) {
        strip = new CurvedQuadStrip;
        strip->copyTextureFrom(*source);
        // The number of pairs is chosen once, when the strip is made, and has to be set before
        // resetStrip lays the strip out.
        strip->_pairs = EffectDetail::isSetHigh() ? 16 : 8;
        strip->resetStrip();
        strip->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
        sprite.skin = strip;
    } else if (strip->pTexture != source->pTexture) {
        strip->copyTextureFrom(*source);
        // The anchor is set after each texture copy, here as in the first call, which keeps the
        // wing's root at its left middle.
        strip->setOriginAnchor(Skin::ANCHOR_LEFT_MIDDLE);
    }
    sprite.updateVisuals();
}

void BossChicken::setFootSkin(int foot, const char* skinName) {
    Skin* wanted = findResource<Skin>(skinName);
    if (_footSprites[foot].skin == wanted) return;
    _footSprites[foot].skin = wanted;
    _footSprites[foot].updateVisuals();
}

void BossChicken::construct(float initialX) {
    BossChickenConstructCall(this, initialX).executeEverywhere();
}

void BossChicken::local_construct(float initialX) {
    Enemy::local_construct();
    const float h = Camera::fovHeight();
    addPathLeg(_pathSpeed, false, Vec3(initialX, 0.75f * h, 0.0f), Vec3(0.0f, -200.0f, 0.0f),
               Vec3(initialX, 0.25f * h, 0.0f), Vec3(0.0f, -200.0f, 0.0f));
    // The health comes from the variant's constructor; the plain boss leaves it at 0.
    setHealth(_initialHealth);
    // This runs on every peer, so the draw must stay unconditional: a peer that skipped it would
    // be one number behind in all later gameplay draws.
    _bobPhase = JexNetwork::currentRole()->netRandom.getF(1.0f);
    const float s = _bossScale;
    // Only the radii are multiplied by the boss scale here, not the centres: at 0.7 a side circle
    // of 32 becomes 22.4.
    addHitCircle(0.0f, -32.0f, 50.0f * s);
    addHitCircle(64.0f, 0.0f, 32.0f * s);
    addHitCircle(-64.0f, 0.0f, 32.0f * s);
}

// The order matters. The motion goes first so that roaming sees a finished path and pose gets the
// new position; pose advances the bob phase before the animation reads it.
void BossChicken::tick(double t, double dt) {
    if (_motion) _motion->tick(t, dt);
    roamOnServer();
    pose(dt);
    animateOnClient(t, dt);
    Enemy::tick(t, dt);
}

// A new path from where the boss is, leaving along its heading, to a random
// point of the roaming rectangle, whenever the last one has ended.
void BossChicken::roamOnServer() {
    RoleSection server = RoleSection::serverOnly();
    if (!server.runs() || !_motion || _motion->currentStep()) return;
    // Only the server reaches this point, so the target comes from the cosmetic generator; drawing
    // from the shared one would put the server out of step with its clients.
    const float ry = cosmeticRandom();
    const float rx = cosmeticRandom();
    // With the default rectangle, rx = 0.25 gives x = -300 + 600 * 0.25 = -150, and ry = 0.25
    // gives y = -100 + 400 * 0.25 = 0.
    const Vec3 target(_roamLeft + (_roamRight - _roamLeft) * rx,
                      _roamBottom + (_roamTop - _roamBottom) * ry, 0.0f);
    const Vec3 from = _motion->_outputPos;
    const float h = _motion->_outputHeading;
    const float dx = target.x - from.x;
    const float dy = target.y - from.y;
    const float length = std::sqrt(dx * dx + dy * dy);
    // A target exactly at the starting point has no direction, so the end vector stays zero
    // instead of dividing by zero.
    const Vec3 toward =
        length > 0.0f ? Vec3(200.0f * dx / length, 200.0f * dy / length, 0.0f) : Vec3();
    // Both ends get a vector of length 200: the old heading at the start, so the flight has no
    // kink, and the straight line to the target at the end. Flying up at (0, 0) towards (300, 0),
    // the leg starts with (0, 200) and ends with (200, 0).
    addPathLeg(_pathSpeed, false, from, Vec3(200.0f * std::cos(h), 200.0f * std::sin(h), 0.0f),
               target, toward);
}

// Bob, tilt and squash on every peer, so that hit circles and attack
// positions agree.
void BossChicken::pose(double dt) {
    // The base position is kept apart from the drawn one, so the bob offset is added afresh each
    // tick and never accumulates.
    if (_motion) _basePosition = _motion->_outputPos;
    const float phase = _bobPhase + 0.5f * float(dt);
    // Half a cycle per second makes one bob last two seconds; subtracting the floor keeps the
    // phase in [0, 1).
    _bobPhase = phase - std::floor(phase);
    const float c = std::cos(kTwoPi * _bobPhase);
    const float f = _hitFlash;
    const float h = _motion ? _motion->_outputHeading : 0.0f;
    // Width is multiplied by k and height divided by it, so the area stays the same. Without a
    // flash, c = 1 gives k = 1.03125, about 3% wider and 3% lower, at the bottom of the bob. The
    // flash adds a wobble that dies away with it.
    const float k = 1.0f + c / 32.0f + std::sin(2.0f * kTwoPi * f) * f * 0.05f;
    const float s = _bossScale;
    const Vec3 where(_basePosition.x, _basePosition.y - 16.0f * c, _basePosition.z);
    // The tilt follows the horizontal part of the heading: flying right leans by -kPi / 16, flying
    // left by the opposite, straight up or down not at all.
    const Vec3 tilt(0.0f, 0.0f, -(kPi / 16.0f) * std::cos(h));
    const Vec3 size(s * k, s / k, 1.0f);
    set(nullptr, &where, &tilt, &size);
}

void BossChicken::animateOnClient(double t, double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const float c = std::cos(kTwoPi * _bobPhase);
    const float f = _hitFlash;
    // Over one bob the bend swings between -kPi / 4 (c = -1) and 5 * kPi / 16 (c = 1). A fresh hit
    // adds a fast shiver of up to a quarter of a radian.
    const float bend = (0.5f + 0.5f * c) * (9.0f * kPi / 16.0f) - kPi / 4.0f +
                       0.25f * f * std::cos(64.0f * float(t));
    for (Renderable& wing : _wingSprites) {
        if (CurvedQuadStrip* strip = static_cast<CurvedQuadStrip*>(wing.skin)) strip->setBend(bend);
        wing.updateVisuals();
    }
    _footSprites[0].rotation.z = -bend / 8.0f;
    _footSprites[0].updateVisuals();
    _footSprites[1].rotation.z = bend / 8.0f;
    _footSprites[1].updateVisuals();
    const size_t frames = _headTexture->skins.size();
    if (frames > 0) {
        // A flash of 0.8 or more shows the last frame, and lower values step back towards the
        // first. With five frames, a flash of 0.5 gives v = 0.625, and 0.625 * 4 = 2.5 is cut to
        // frame 2.
        const float v = std::clamp(1.25f * f, 0.0f, 1.0f);
        Skin* frame = _headTexture->skins[size_t(v * float(frames - 1))].get();
        if (frame != _headSprite.skin) {
            _headSprite.skin = frame;
            _headSprite.updateVisuals();
        }
    }
    // A full flash fades in half a second and stops at 0. It is lowered last, so this tick's pose
    // and animation have both used the same value.
    _hitFlash = std::max(0.0f, _hitFlash - 2.0f * float(dt));
}

void BossChicken::draw() {
    for (Renderable& wing : _wingSprites) wing.draw();
    for (Renderable& foot : _footSprites) foot.draw();
    _bodySprite.draw();
    _headSprite.draw();
    Enemy::draw();
}

void BossChicken::updateVisuals() {
    // The enemy's own update goes first, so the sprites take the matrix as it leaves it.
    Enemy::updateVisuals();
    for (Renderable* sprite : {&_bodySprite, &_wingSprites[0], &_wingSprites[1], &_footSprites[0],
                               &_footSprites[1], &_headSprite}) {
        sprite->setParentMatrix(xform);
    }
}

void BossChicken::serializeState(Packet& packet) {
    Enemy::serializeState(packet);
    // The same calls write and read, so their order is the packet's layout; a field added or moved
    // here changes both directions.
    packet.doHalf(_basePosition.x);
    packet.doHalf(_basePosition.y);
    packet.doHalf(_bobPhase);
    if (packet.isReading()) {
        // The height z is not sent, so a reader sets it itself.
        _basePosition.z = 0.0f;
        // A phase just below 1 arrives as 1 in 16 bits: it wraps to 0.
        if (!std::isfinite(_bobPhase)) {
            _bobPhase = 0.0f;
            packet.setReadError();
        }
        _bobPhase -= std::floor(_bobPhase);
    }
}

// An egg released below and beside the attack position, straight down.
void BossChicken::local_attack(float x, float y, float z, int attackType) {
    NetRole* role = JexNetwork::currentRole();
    // Each draw has a statement of its own, because C++ leaves the evaluation order of arguments
    // open and peers must draw in the same order.
    const float a = role->netRandom.getF(100.0f);
    const float b = role->netRandom.getF(50.0f);
    const float s = _bossScale;
    auto* egg = ReplicatedSpawn::make<Egg>();
    const float speed = _eggSpeedMin + role->netRandom.getF(_eggSpeedMax - _eggSpeedMin);
    // The egg starts up to 50 to either side and up to 50 below, times the scale. At scale 0.7, a
    // = 75 and b = 10 give 17.5 to the right and 28 below.
    egg->launch(x + s * (a - 50.0f), y + s * (b - 50.0f), z, kStraightDown, speed, true, false);
    ReplicatedSpawn::place(egg, playField()->enemyShotLayer);
    playSoundAt(findResource<Sound>("eggDrop"), Vec3(x, y, z), -0.25f, 0.25f);
}

void BossChicken::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // Each hit restores the full flash, so steady fire keeps the head on its last frame.
    _hitFlash = 1.0f;
    knockFeathers(x, y, z);
    // A lethal hit still flashes and sheds feathers, but does not squawk. Otherwise squawks are
    // more than half a second apart.
    if (bLethal || clockNow() - _lastPluckTime <= 0.5) return;
    playSoundAt(findResource<Sound>(kPluckSounds[cosmeticPick(6)]), Vec3(x, y, z), -0.25f, -0.1f);
    _lastPluckTime = clockNow();
}

// Feathers fly on along the shot's path, at most one burst per 0.1 s.
void BossChicken::knockFeathers(float x, float y, float z) {
    const double now = clockNow();
    if (now - _lastFeatherTime <= 0.1) return;
    // The angle from the boss's centre to the hit, turned by half a circle, points from the hit
    // through the centre. A hit from straight below gives -kPi / 2 + kPi, which is up.
    const float away = std::atan2(y - position.y, x - position.x) + kPi;
    const int count = cosmeticPick(EffectDetail::isSetHigh() ? 3 : 2);
    for (int i = 0; i < count; ++i) {
        const float r = cosmeticRandom();
        const float r2 = cosmeticRandom();
        // Feathers spread up to a quarter turn to either side of that direction, at 50 to 200.
        playField()->topEffectLayer->addLast(
            new EffectFeather(x, y, z, away + r * kPi - kPi / 2.0f, 50.0f + 150.0f * r2));
    }
    // The wait starts again even when the count drawn was 0.
    _lastFeatherTime = now;
}

void BossChicken::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    // Outside the client section, since enemy shots are part of the game and not an effect.
    playField()->enemyShotLayer->netReleaseChildren();
    showDeath();
}

void BossChicken::showDeath() {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    const float s = _bossScale;
    const Vec3 p = position;
    JexBase* layer = playField()->topEffectLayer;
    // Lengths are multiplied by the boss scale, so a smaller boss gets a smaller blast, while
    // times and angles stay the same.
    layer->addLast(new Smoke(20, p.x, p.y, p.z, 50.0f * s, 500.0f * s, 0.0f, kTwoPi, 0.25, 0.5,
                             5.0f * s, 10.0f * s, kWhite));
    layer->addLast(new SparkBurst(20, p.x, p.y, p.z, 300.0f * s, 500.0f * s, 0.0f, kTwoPi,
                                  UColor(0u), 0.4, 5.0f * s));
    layer->addLast(new Explosion(10, p.x, p.y, p.z, 50.0f * s, 200.0f * s, 0.0f, kTwoPi, 0.3, 0.6,
                                 3.0f * s, 6.0f * s, UColor(0xFF8080FFu)));
    playSoundAt(findResource<Sound>("explosionBoss"), p, 0.0f, 0.0f);
    playSoundAt(findResource<Sound>("chickBossDie"), p, 0.0f, 0.0f);
    playField()->shake(0.05f, 2.0f);
}
