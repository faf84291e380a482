#include "enemies/EnemyGroupBezier.h"

#include <cmath>

#include "core/CosmeticRandom.h"
#include "core/RemoteCall.h"
#include "net/RoleSection.h"
#include "world/AnimatorSequence.h"

JEX_REGISTER_CLASS_BY_HASH(EnemyGroupBezier, 0x2a0926e4u, EnemyGroup, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(EnemyGroupBezierSetPathCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &EnemyGroupBezier::local_setPath, CallArg::Half, CallArg::Bool,
                        CallArg::Half, CallArg::Half, CallArg::Half, CallArg::Half, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(EnemyGroupBezierSetPathCall, 0xcfbd7dccu);

// The next leg goes in before the move (AnimatorSequence.h says why). A
// group that ends with its motion gets no leg: it ends on this tick.
void EnemyGroupBezier::tick(double t, double dt) {
    {
        RoleSection server = RoleSection::serverOnly();
        if (server.runs() && _motion && !_motion->_firstChild && !_motion->_bKillWhenDone) {
            addLeg();
        }
    }
    EnemyGroup::tick(t, dt);
}

// The leg leaves along the group's heading and arrives along the straight
// line from its start to the target.
void EnemyGroupBezier::addLeg() {
    const float y = _minY + cosmeticRandom() * (_maxY - _minY);
    const float x = _minX + cosmeticRandom() * (_maxX - _minX);
    const Vec3 from = _motion->_outputPos;
    const float h = _motion->_outputHeading;
    const Vec3 to(x, y, 0.0f);
    const float dx = to.x - from.x;
    const float dy = to.y - from.y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    const Vec3 arrival =
        distance > 0.0f ? Vec3(dx / distance * _tangentLength, dy / distance * _tangentLength, 0.0f)
                        : Vec3();
    addPathLeg(_bezierSpeed, _bBezierTimeBased, from,
               Vec3(std::cos(h) * _tangentLength, std::sin(h) * _tangentLength, 0.0f), to, arrival);
}

void EnemyGroupBezier::setPath(float speed, bool bTimeBased, float tangentLength, float minX,
                               float maxX, float minY, float maxY) {
    EnemyGroupBezierSetPathCall(this, speed, bTimeBased, tangentLength, minX, maxX, minY, maxY)
        .executeEverywhere();
}

void EnemyGroupBezier::local_setPath(float speed, bool bTimeBased, float tangentLength, float minX,
                                     float maxX, float minY, float maxY) {
    EnemyGroup::local_construct();
    _bezierSpeed = speed;
    _bBezierTimeBased = bTimeBased;
    _tangentLength = tangentLength;
    _minX = minX;
    _maxX = maxX;
    _minY = minY;
    _maxY = maxY;
}
