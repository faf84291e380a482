/*
 * Sends a rocket along one curve that is aimed once and not corrected afterwards. The construct
 * call gives every peer the speed; the first tick plots the curve on the server, and later server
 * ticks watch for its end. The motion has to be in place by that first tick, because the pending
 * flag is cleared there whether or not a leg was plotted.
 */
#include "enemies/EnemyRocketHoming.h"

#include <cmath>

#include "campaign/PlayerInfo.h"
#include "core/RemoteCall.h"
#include "net/RoleSection.h"
#include "players/PlayerObject.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"
#include "world/PlayField.h"
#include "world/PlayRoot.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyRocketHoming, 0x86bb21dau, EnemyRocket, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyRocketHomingConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyRocketHoming::local_construct, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(EnemyRocketHomingConstructCall, 0x6953e5c2u);

void EnemyRocketHoming::construct(float speed) {
    EnemyRocketHomingConstructCall(this, speed).executeEverywhere();
}

void EnemyRocketHoming::local_construct(float speed) {
    EnemyRocket::local_construct();
    _speed = speed;
}

// The ship is the holder of one of the ships' circles that the player owns.
Vec3 EnemyRocketHoming::targetOf(const PlayerInfo* player) {
    const PlayerObject* ship = player ? player->ship() : nullptr;
    return ship && !ship->bDead ? ship->position : Vec3(0.0f, 0.0f, 0.0f);
}

void EnemyRocketHoming::tick(double t, double dt) {
    // Goes first because it advances the motion: the checks below then see this tick's output and
    // whether the curve has just ended.
    EnemyRocket::tick(t, dt);
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs() && _motion) {
            if (_bPathPending) {
                plotPath();
            } else if (!_motion->currentStep() && !bDead) {
                // Setting bDead directly bypasses local_die, so the explosion has to be called
                // here; the flag also stops it from repeating on the next tick.
                explode();
                bDead = true;
            }
        }
    }
    _bPathPending = false;
}

void EnemyRocketHoming::plotPath() {
    const PlayRoot* root = PlayRoot::current();
    const Vec3 target = targetOf(root ? root->findRandomPlayerInfo_local() : nullptr);
    const Vec3 from = _motion->_outputPos;
    const float h = _motion->_outputHeading;
    Vec3 d(target.x - from.x, target.y - from.y, 0.0f);
    const float length = std::sqrt(d.x * d.x + d.y * d.y);
    // A rocket exactly on its target has length 0; the zero direction avoids the division and
    // makes the target itself the end point.
    d = length > 0.0f ? Vec3(d.x / length, d.y / length, 0.0f) : Vec3(0.0f, 0.0f, 0.0f);
    // From (0, 0) to a target at (300, 400) the length is 500 and d is (0.6, 0.8), so the leg ends
    // at (360, 480) with an arrival tangent of (120, 160).
    addPathLeg(_speed, false, from, Vec3(200.0f * std::cos(h), 200.0f * std::sin(h), 0.0f),
               Vec3(target.x + 100.0f * d.x, target.y + 100.0f * d.y, target.z),
               Vec3(200.0f * d.x, 200.0f * d.y, 0.0f));
}

void EnemyRocketHoming::serializeState(Packet& packet) {
    EnemyRocket::serializeState(packet);
    packet.doHalf(_speed);
}
