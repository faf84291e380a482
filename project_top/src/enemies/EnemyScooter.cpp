/*
 * Moves an enemy along its motion and shows its direction by swapping views instead of rotating
 * the sprite. normalizedHeading brings the motion's heading into one turn, and viewFor and ridesUp
 * depend on that range to choose the view and the layer for the exhaust. tick takes over the
 * motion's position first; ride then does the client-only picture work and needs a motion to read
 * from.
 */
#include "enemies/EnemyScooter.h"

#include <cmath>

#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/ExhaustSpread.h"
#include "files/Resources.h"
#include "gfx/Texture.h"
#include "net/RoleSection.h"
#include "particles/Smoke.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyScooter, 0xe427e1bfu, Enemy, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyScooterConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyScooter::local_construct);
JEX_REGISTER_REMOTE_CALL(EnemyScooterConstructCall, 0x06f85967u);

EnemyScooter::EnemyScooter() {
    _directionTexture = findResource<Texture>("scooter");
    _points = 1000;
}

void EnemyScooter::construct() {
    EnemyScooterConstructCall(this).executeEverywhere();
}

void EnemyScooter::local_construct() {
    Enemy::local_construct();
    setHealth(100);
    addHitCircle(0.0f, -8.0f, 16.0f);
}

// Adds or takes off whole turns: -pi/2 becomes 3 pi/2, and 5 pi becomes pi.
float EnemyScooter::normalizedHeading(float heading) {
    while (heading < 0.0f) heading += kTwoPi;
    while (heading >= kTwoPi) heading -= kTwoPi;
    return heading;
}

// With 8 views there are 9 sectors of 40 degrees: a heading of 100 degrees gives view 2, while 330
// degrees falls in sector 8 and wraps to view 0. There must be at least one view, or the loop
// would not end; ride returns early on an empty texture.
int EnemyScooter::viewFor(float heading, int views) {
    const float width = kTwoPi / float(views + 1);
    int k = int(heading / width);
    while (k > views - 1) k -= views;
    return k;
}

bool EnemyScooter::ridesUp(float heading) {
    return heading >= 0.0f && heading < kPi;
}

void EnemyScooter::tick(double t, double dt) {
    if (_motion) {
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
        ride(dt);
    }
    Enemy::tick(t, dt);
}

void EnemyScooter::ride(double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs() || !_directionTexture || _directionTexture->skins.empty()) return;
    const float a = normalizedHeading(_motion->_outputHeading);
    const int views = int(_directionTexture->skins.size());
    const int k = viewFor(a, views);
    Skin* view = _directionTexture->skins[size_t(k)].get();
    if (view != skin) {
        skin = view;
        updateVisuals();
    }
    _exhaustTimer += dt;
    if (_exhaustTimer < _exhaustInterval) return;
    _exhaustTimer = 0.0;
    // The puff's place follows the view shown, not the exact heading, so it stays behind the drawn
    // picture: view 2 of 8 gives 80 + 180 = 260 degrees. The offsets of 25 and 15 make an ellipse
    // around a point 6 below the position.
    const float b = float(k) * kTwoPi / float(views + 1) + kPi;
    const Vec3& at = _motion->_outputPos;
    auto* puff =
        new Smoke(1, at.x + 25.0f * std::cos(b), at.y - 6.0f + 15.0f * std::sin(b), at.z, 10.0f,
                  12.0f, a + kPi, kNarrowSpread, 2.0, 2.0, 1.0f, 1.0f, UColor(0xFF808080u));
    if (ridesUp(a)) {
        playField()->topEffectLayer->addFirst(puff);
    } else {
        playField()->lowEffectLayer->addLast(puff);
    }
}
