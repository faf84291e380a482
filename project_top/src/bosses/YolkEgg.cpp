/*
 * Flies a large egg that never attacks and draws its damage as size, colour and spin. construct()
 * starts local_construct() on every peer, which sets the health and queues the entry path; from
 * then on tick() moves the egg, and the server adds a random leg whenever the motion has run out
 * of children. The damage fraction feeds the white's size, the yolk's tint and the spin limit.
 * Those looks, the wobble and the hit and death effects run only where the client role does.
 */
#include "bosses/YolkEgg.h"

#include <algorithm>
#include <cmath>

#include "audio/Sound.h"
#include "core/CosmeticRandom.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/EffectEggSplat.h"
#include "effects/EffectRing.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "net/RoleSection.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"
#include "world/ReplicatedSpawn.h"

JEX_REGISTER_CLASS_BY_HASH(YolkEgg, 0x1fd43738u, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(YolkEggConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &YolkEgg::local_construct);
JEX_REGISTER_REMOTE_CALL(YolkEggConstructCall, 0x24d26320u);
// Registered so that every peer's registry holds them; hits and deaths
// arrive through the enemy's own calls.
JEX_DECLARE_REMOTE_CALL(YolkEggHitCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_hitAt,
                        CallArg::Vector2Half, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(YolkEggHitCall, 0x8a44d0cau);
JEX_DECLARE_REMOTE_CALL(YolkEggDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(YolkEggDieCall, 0x63a774feu);

namespace {}  // namespace

YolkEgg::YolkEgg() {
    _points = 1000000;
    skin = findResource<Skin>("yolkWhite:0");
    updateVisuals();
    _yolkSprite.skin = findResource<Skin>("yolkYolk:0");
    _yolkSprite.updateVisuals();
}

YolkEgg::~YolkEgg() = default;

// Both differences are negative, so the quotient is positive: with 200000 at the start and 150000
// left it is -50000 / -200000 = 0.25. Nothing clamps it, so a health below zero would give more
// than 1. The initial health must not be zero.
float YolkEgg::damageFraction() const {
    return float(_health - _initialHealth) / float(0 - _initialHealth);
}

float YolkEgg::whiteSize(float f) {
    return 2.0f - f;
}

// White and the end colour differ only in green, so a quarter of the damage takes green from 255
// to about 191 and leaves the other channels full.
UColor YolkEgg::yolkTint(float f) {
    UColor tint;
    lerpColour(tint, kWhite, UColor(255, 0, 255, 255), f);
    return tint;
}

// Flying right lowers the spin and flying left raises it, by at most 0.05 a call. The limit grows
// with the damage: at f = 0 it is zero and the egg cannot turn at all, at f = 0.5 it is pi radians
// a second.
float YolkEgg::nudgedSpin(float spin, float heading, float f) {
    const float limit = kTwoPi * f;
    spin -= 0.05f * std::cos(heading);
    spin = std::max(spin, -limit);
    return std::min(spin, limit);
}

// The first draw sets the height and the second the side: r1 = 0.5 and r2 = 0 give (-350, 0).
Vec3 YolkEgg::wanderTarget(float r1, float r2) {
    return Vec3(700.0f * r2 - 350.0f, 500.0f * r1 - 250.0f, 0.0f);
}

void YolkEgg::construct() {
    YolkEggConstructCall(this).executeEverywhere();
}

void YolkEgg::local_construct() {
    Enemy::local_construct();
    setHealth(_initialHealth);
    const float half = Camera::halfHeight();
    auto* path = ReplicatedSpawn::make<AnimatorPath>();
    path->setSpeed(0.2f, true);
    ReplicatedSpawn::announce(path);
    // Three halves rounded toward zero as a whole, not three rounded halves:
    // every peer lays the path out from there.
    path->addPoint(0.0f, float(3 * int(Camera::fovHeight()) / 2), 0.0f, 0.0f, 0.0f, 0.0f);
    path->addPoint(0.0f, half, 0.0f, 0.0f, -10.0f, 0.0f);
    path->addPoint(0.0f, -half, 0.0f, 0.0f, -300.0f, 0.0f);
    // As long as this path is a child of the motion, wanderOnServer() adds nothing, so the fall
    // through the view comes before any wandering.
    _motion->netAddChild(path);
    addHitCircle(15.0f, 0.0f, 120.0f);
}

// The next path goes in before the move (AnimatorSequence.h says why).
void YolkEgg::tick(double t, double dt) {
    // Without a motion the egg keeps its place and looks, but the base tick below still runs. The
    // yolk is a separate sprite and has to be given the new position each time.
    if (_motion) {
        wanderOnServer();
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
        _yolkSprite.position = position;
        _yolkSprite.updateVisuals();
        animateOnClient(t, dt);
    }
    Enemy::tick(t, dt);
}

void YolkEgg::wanderOnServer() {
    RoleSection server = RoleSection::serverOnly();
    // A leg is added only when none is left; otherwise every tick would queue another one behind
    // it.
    if (!server.runs() || _motion->_firstChild) return;
    // Two statements fix which draw comes first. C++ leaves the order of evaluating function
    // arguments open, so drawing inside the call could swap them.
    const float r1 = cosmeticRandom();
    const float r2 = cosmeticRandom();
    const Vec3 target = wanderTarget(r1, r2);
    const Vec3 here = _motion->_outputPos;
    // The leg starts along the heading the egg already has, so it bends into the new course
    // instead of turning on the spot. It ends along the straight line from here to the target,
    // both vectors being 300 long.
    const float h = _motion->_outputHeading;
    Vec3 toward(target.x - here.x, target.y - here.y, 0.0f - here.z);
    const float length = std::sqrt(toward.x * toward.x + toward.y * toward.y + toward.z * toward.z);
    // If the egg already sits on its target the vector stays zero, which avoids a division by zero
    // and gives the leg a zero end vector.
    if (length > 0.0f) toward = Vec3(toward.x / length, toward.y / length, toward.z / length);
    addPathLeg(0.5f, true, here, Vec3(300.0f * std::cos(h), 300.0f * std::sin(h), 0.0f), target,
               Vec3(300.0f * toward.x, 300.0f * toward.y, 300.0f * toward.z));
}

void YolkEgg::animateOnClient(double t, double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // A hit sets the wobble to 1 and it drains by one a second, so the shaking fades out over a
    // second.
    _hitWobble = std::max(0.0f, _hitWobble - float(dt));
    const float e = std::cos(16.0f * float(t));
    const float w = 1.0f + e * _hitWobble * 0.15f;
    const float v = 1.0f + e * _hitWobble * 0.07f;
    const float f = damageFraction();
    const float size = whiteSize(f);
    // Width is multiplied by w and height divided by it, so the area stays the same while the egg
    // squashes. At size 2 and full wobble with e = 1, w is 1.15 and the egg is 2.3 wide and about
    // 1.74 high. The yolk below wobbles in the same way but less, and does not shrink.
    scale = Vec3(w * size, size / w, size);
    updateVisuals();
    _yolkSprite.scale = Vec3(v, 1.0f / v, 1.0f);
    _yolkSprite.color = yolkTint(f);
    _yolkSprite.updateVisuals();
    _spin = nudgedSpin(_spin, _motion->_outputHeading, f);
    rotation.z += _spin * float(dt);
    updateVisuals();
}

void YolkEgg::draw() {
    _yolkSprite.draw();
    Enemy::draw();
}

void YolkEgg::local_hit(float x, float y, float z, bool bLethal) {
    Enemy::local_hit(x, y, z, bLethal);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    _hitWobble = 1.0f;
    const double now = clockNow();
    // The wobble restarts on every hit, but the bubble sound keeps at least half a second between
    // plays and is left out for the lethal hit. The time is stored only when the sound plays, so
    // steady fire cannot keep it silent.
    if (bLethal || now - _lastBubbleTime <= 0.5) return;
    playSoundAt(findResource<Sound>("yolkBubble"), Vec3(x, y, z), -0.25f, 0.5f);
    _lastBubbleTime = now;
}

void YolkEgg::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    JexBase* layer = playField()->topEffectLayer;
    const Vec3 p = position;
    layer->addLast(new EffectRing(p.x, p.y, p.z, kWhite, 800.0f, 0.75, 0.5));
    layer->addLast(new EffectEggSplat(p.x, p.y, p.z, 2.0f));
    playSoundAt(findResource<Sound>("explosionBoss"), p, 0.0f, 0.0f);
    playField()->shake(0.12f, 2.5f);
}
