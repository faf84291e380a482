/*
 * Flies an enemy along its motion and shows its flight and its end. The construct call sets health
 * and the hit circle on every peer; from then on tick copies the motion's output into the
 * position, and trail turns the sprite, leaves fire and plays the flight sound. Death runs through
 * local_die into the same explosion call that explode offers to other code. Movement runs on every
 * copy that has a motion, while the effects sit in client-only sections.
 */
#include "enemies/EnemyRocket.h"

#include <cmath>

#include "audio/Sound.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "enemies/ExhaustSpread.h"
#include "files/Resources.h"
#include "gfx/Skin.h"
#include "net/RoleSection.h"
#include "particles/Explosion.h"
#include "particles/Smoke.h"
#include "world/AnimatorSequence.h"
#include "world/PlayField.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyRocket, 0xc757c1a8u, Enemy, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(EnemyRocketConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyRocket::local_construct);
JEX_REGISTER_REMOTE_CALL(EnemyRocketConstructCall, 0x25d86410u);
JEX_DECLARE_REMOTE_CALL(EnemyRocketExplodeCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyRocket::local_explode);
JEX_REGISTER_REMOTE_CALL(EnemyRocketExplodeCall, 0x947ad47fu);
// Registered so that every peer's registry holds it; deaths arrive through
// the enemy's own call.
JEX_DECLARE_REMOTE_CALL(EnemyRocketDieCall, RPC::ON_SERVER | RPC::ON_CLIENTS, &Enemy::local_die,
                        CallArg::Object<GameObject>);
JEX_REGISTER_REMOTE_CALL(EnemyRocketDieCall, 0x745879eeu);

EnemyRocket::EnemyRocket() {
    _points = 2500;
    Skin* picture = findResource<Skin>("rocket:0");
    if (skin != picture) {
        skin = picture;
        updateVisuals();
    }
    setDrop(DROP_COIN, 1.0f, 1);
}

void EnemyRocket::construct() {
    EnemyRocketConstructCall(this).executeEverywhere();
}

void EnemyRocket::explode() {
    EnemyRocketExplodeCall(this).executeEverywhere();
}

void EnemyRocket::local_construct() {
    Enemy::local_construct();
    setHealth(scaleByPlanet(100, 200));
    addHitCircle(0.0f, 0.0f, 24.0f);
}

void EnemyRocket::tick(double t, double dt) {
    // The motion is ticked before its output is read, so the position and the trail belong to this
    // tick and not the last one. Without a motion the rocket stays where it is but still gets the
    // enemy's tick.
    if (_motion) {
        _motion->tick(t, dt);
        position = _motion->_outputPos;
        updateVisuals();
        trail(dt);
    }
    Enemy::tick(t, dt);
}

// The sprite turns with the flight; a puff of fire leaves 25 units behind
// the nose at most once a tick, drawn under the enemies.
void EnemyRocket::trail(double dt) {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    // Read without a null check: tick calls trail only when there is a motion.
    const float h = _motion->_outputHeading;
    rotation.z = h;
    updateVisuals();
    _trailTimer += dt;
    if (_trailTimer >= _trailInterval) {
        // Restarting at 0 drops the remainder: with ticks of 0.02 a puff leaves on every third
        // tick, 0.06 apart and not 0.05, and one long tick still gives a single puff.
        _trailTimer = 0.0;
        // Half a turn from the heading points backwards: at heading 0 the puff starts at nose.x -
        // 25.
        const float a = h + kPi;
        const Vec3& nose = _motion->_outputPos;
        playField()->lowEffectLayer->addFirst(new Explosion(
            1, nose.x + 25.0f * std::cos(a), nose.y + 25.0f * std::sin(a), nose.z, 10.0f, 50.0f, a,
            kNarrowSpread, 2.0, 2.0, 1.0f, 2.0f, UColor(0xFF8080FFu)));
    }
    // The flag stays set until a client tick finds the rocket visible, so a rocket that starts off
    // screen still gets its sound, once.
    if (_bRocketSoundPending && isVisible()) {
        playSoundAt(findResource<Sound>("rocketSound"), position, -0.25f, 0.25f);
        _bRocketSoundPending = false;
    }
}

void EnemyRocket::local_die(GameObject* fromObject) {
    Enemy::local_die(fromObject);
    // Inside a body every peer runs, the call runs here only: each peer
    // explodes its own copy once.
    explode();
}

void EnemyRocket::local_explode() {
    RoleSection client = RoleSection::clientOnly();
    if (!client.runs()) return;
    PlayField* controller = playField();
    // Placed by position and not by the motion's output, so a rocket without a motion can explode
    // too.
    controller->topEffectLayer->addLast(new Smoke(5, position.x, position.y, position.z, 20.0f,
                                                  100.0f, 0.0f, kPi, 2.0, 2.0, 3.0f, 4.0f,
                                                  UColor(0xFF606060u)));
    controller->topEffectLayer->addLast(new Smoke(5, position.x, position.y, position.z, 20.0f,
                                                  80.0f, 0.0f, kPi, 2.0, 2.0, 2.0f, 3.0f,
                                                  UColor(0xFFA0A0A0u)));
    playSoundAt(findResource<Sound>("explosionMedium"), position, -0.25f, -0.25f);
    controller->shake(0.06f, 0.35f);
}
