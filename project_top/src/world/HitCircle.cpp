/*
 * Keeps a circle's centre in world space together with the centre before its last update, and
 * tests points, other circles, cones and beams against them. updatePosition shifts the current
 * centre into the previous one and takes the new one from the holder's transform; a second run
 * without movement in between makes the two equal and leaves nothing to sweep. The setters send
 * remote calls, and the local_ bodies that take numbers check them before storing any. applyDamage
 * hands a hit on to the holder.
 */
#include "world/HitCircle.h"

#include <algorithm>
#include <cmath>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "core/MathConstants.h"
#include "core/Packet.h"
#include "core/RemoteCall.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/Renderable.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/GameObject.h"

JEX_REGISTER_CLASS_BY_HASH(HitCircle, 0x988f6700u, JexBase, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(HitCircleAttachCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &HitCircle::local_attach, CallArg::Object<GameObject>, CallArg::Vector2Half,
                        CallArg::Half);
JEX_REGISTER_REMOTE_CALL(HitCircleAttachCall, 0x37802968u);
JEX_DECLARE_REMOTE_CALL(HitCircleSetActiveCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &HitCircle::local_setActive, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(HitCircleSetActiveCall, 0x9cbdad4bu);
JEX_DECLARE_REMOTE_CALL(HitCircleSetPrimaryCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &HitCircle::local_setPrimary, CallArg::Bool);
JEX_REGISTER_REMOTE_CALL(HitCircleSetPrimaryCall, 0xd9551433u);
JEX_DECLARE_REMOTE_CALL(HitCircleSetDamageScaleCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &HitCircle::local_setDamageScale, CallArg::Half);
JEX_REGISTER_REMOTE_CALL(HitCircleSetDamageScaleCall, 0xd03c4a96u);

namespace {

const UColor kDebugColour(64, 255, 0, 255);
const UColor kDebugPrimaryColour(255, 255, 0, 255);
const UColor kDebugInactiveColour(128, 0, 0, 255);
const UColor kDebugDormantColour = kBlack;

// Left squared to save the root, so callers compare it with a squared reach. Depth counts here,
// unlike in planeOffset.
float distanceSquared(const Vec3& a, const Vec3& b) {
    const float dx = b.x - a.x;
    const float dy = b.y - a.y;
    const float dz = b.z - a.z;
    return dx * dx + dy * dy + dz * dz;
}

// Where a point lies seen from origin along heading: how far ahead, and how
// far to the left (negative to the right). Depth does not count.
struct PlaneOffset {
    float along;
    float across;
};

// Projects the offset on the heading and on the direction a quarter turn to its left. With heading
// 0, a point 3 to the right of the origin and 2 up gives along 3 and across 2.
PlaneOffset planeOffset(const Vec3& point, const Vec3& origin, float heading) {
    const float dx = point.x - origin.x;
    const float dy = point.y - origin.y;
    const float left = heading + kHalfPi;
    return {dx * std::cos(heading) + dy * std::sin(heading),
            dx * std::cos(left) + dy * std::sin(left)};
}

// Values that would turn every later test of the circle into nonsense are
// refused like any other faulty message; a local caller passing them is at
// fault, which is fatal.
bool acceptedValue(bool bValid, const char* what) {
    if (bValid) return true;
    NetRole* role = JexNetwork::currentRole();
    if (!role) JEX_ERROR(what);
    role->refuseCall(what);
    return false;
}

}  // namespace

GameObject* HitCircle::holder() const {
    return _holder.get();
}

void HitCircle::attach(GameObject* holder, float x, float y, float z, float radius) {
    HitCircleAttachCall(this, holder, Vec3(x, y, z), radius).executeEverywhere();
}

void HitCircle::setActive(bool bActive) {
    HitCircleSetActiveCall(this, bActive).executeEverywhere();
}

void HitCircle::setPrimary(bool bPrimary) {
    HitCircleSetPrimaryCall(this, bPrimary).executeEverywhere();
}

void HitCircle::setDamageScale(float scale) {
    HitCircleSetDamageScaleCall(this, scale).executeEverywhere();
}

void HitCircle::local_attach(GameObject* holder, Vec3 relativePos, float radius) {
    // The comparison is false for a NaN and isfinite stops an infinity. Both checks come before
    // the first assignment, so a refused attach leaves the circle unchanged.
    if (!acceptedValue(radius >= 0.0f && std::isfinite(radius), "a hit circle's radius")) return;
    if (!acceptedValue(std::isfinite(relativePos.x) && std::isfinite(relativePos.y),
                       "a hit circle's offset")) {
        return;
    }
    _holder.set(holder);
    _relativePos = Vec3(relativePos.x, relativePos.y, 0.0f);
    _radius = radius;
    // Places the centre at once, so that it does not wait for the holder's next update.
    updatePosition();
}

void HitCircle::local_setActive(bool bActive) {
    _bActive = bActive;
}

void HitCircle::local_setPrimary(bool bPrimary) {
    _bPrimary = bPrimary;
}

void HitCircle::local_setDamageScale(float scale) {
    if (!acceptedValue(std::isfinite(scale), "a hit circle's damage scale")) return;
    _damageScale = scale;
}

void HitCircle::updatePosition() {
    _previousCenter = _center;
    // Without a holder the centre stays where it was, and as the previous centre has just caught
    // up with it, the sweep shrinks to that one point.
    if (GameObject* h = holder()) _center = _relativePos.transform(h->xform);
}

void HitCircle::serializeState(Packet& packet) {
    JexBase::serializeState(packet);
    GameObject* h = holder();
    packet.doObject(h);
    packet.doBool(_bActive);
    packet.doBool(_bPrimary);
    Vec3 offset = _relativePos;
    packet.doVector2Half(offset);
    float radius = _radius;
    packet.doHalf(radius);
    double damageScale = _damageScale;
    packet.doFloat32(damageScale);
    Vec3 center = _center;
    packet.doVector2Half(center);
    if (packet.isWriting()) return;
    // Checked before the holder, offset, radius, scale and centres are stored, so a bad packet
    // changes none of them. The two flags have already been read into their fields by then.
    if (radius < 0.0f || !std::isfinite(damageScale)) packet.setReadError();
    if (packet.failed()) return;
    _holder.set(h);
    _relativePos = offset;
    _radius = radius;
    _damageScale = static_cast<float>(damageScale);
    _center = center;
    // Both centres start out equal, so the first swept test after a read does not sweep in from
    // wherever the circle was before.
    _previousCenter = _center;
}

bool HitCircle::contains(const Vec3& point, float extraRadius) const {
    const float reach = _radius + extraRadius;
    // The comparison is strict: with radius 10 and extra radius 2, a point 11.9 away is inside and
    // one exactly 12 away is not.
    return reach * reach > distanceSquared(_center, point);
}

bool HitCircle::sweptContains(const Vec3& point, float extraRadius) const {
    return sweptReaches(point, _radius + extraRadius);
}

bool HitCircle::sweptOverlaps(const HitCircle* other) const {
    // Only this circle's move is swept; the other one counts at its current centre. Adding the
    // radii turns the overlap of two circles into a test of a point against one larger circle.
    return sweptReaches(other->_center, _radius + other->_radius);
}

// A move shorter than one diameter is tested at the centre alone; a longer
// one at n evenly spaced samples from the centre back towards the previous
// centre, which itself is never tested, with n growing with the distance
// moved over the diameter so that a small fast circle cannot jump a target.
bool HitCircle::sweptReaches(const Vec3& target, float reach) const {
    const float moved = distanceSquared(_previousCenter, _center);
    const float r = _radius;
    const float reachSquared = reach * reach;
    // With radius 5 a move of 8 gives 100 > 64, so the single test is enough.
    if ((2.0f * r) * (2.0f * r) > moved) return reachSquared > distanceSquared(_center, target);
    // A circle of radius 0 gets here even when it has not moved, so it never hits in a swept test.
    // The return also keeps the division below from dividing by zero.
    if (r <= 0.0f) return false;
    // Counted in floating point first: a huge move must not overflow the count.
    const float samples = std::sqrt(moved) / (2.0f * r) + 1.0f;
    // With radius 5 and a move of 35, samples is 35 / 10 + 1 = 4.5, so n is 4 and the tests lie 0,
    // 8.75, 17.5 and 26.25 back from the centre. The spacing stays below one diameter unless the
    // cap takes effect.
    const int n = samples >= float(kMaxSweptSamples) ? kMaxSweptSamples : static_cast<int>(samples);
    const float step = 1.0f / float(n);
    const Vec3 back(_previousCenter.x - _center.x, _previousCenter.y - _center.y,
                    _previousCenter.z - _center.z);
    float t = 0.0f;
    for (int i = 0; i < n; ++i) {
        // Linear interpolation from the centre towards the previous centre.
        const Vec3 sample(_center.x + t * back.x, _center.y + t * back.y, _center.z + t * back.z);
        if (reachSquared > distanceSquared(sample, target)) return true;
        t += step;
    }
    return false;
}

bool HitCircle::inCone(const Vec3& origin, float heading, float aperture,
                       bool bAlsoPrevious) const {
    const PlaneOffset now = planeOffset(_center, origin, heading);
    // The centre decides: a circle whose centre lies behind the origin is out, even if its edge
    // reaches forward.
    if (now.along < 0.0f) return false;
    // The cone's half width is taken as the sine of half the aperture times the distance ahead. At
    // an aperture of 60 degrees and 100 ahead that is 50, so a circle of radius 10 is hit while
    // its centre is less than 60 off the axis.
    if (std::sin(aperture * 0.5f) * now.along > std::fabs(now.across) - _radius) return true;
    if (!bAlsoPrevious) return false;
    const PlaneOffset before = planeOffset(_previousCenter, origin, heading);
    if (before.along < 0.0f) return false;
    // Opposite signs mean that the centre crossed the axis during its last move, as when across
    // goes from 40 to -40, so a circle that jumped right over a narrow cone still counts.
    return now.across * before.across < 0.0f;
}

bool HitCircle::intersectsBeam(const Vec3& origin, float heading, float length, float halfWidth,
                               float* outDistance, float* outImpactAngle) const {
    const PlaneOffset offset = planeOffset(_center, origin, heading);
    const float r = _radius;
    // A quick rejection of circles wholly behind the origin or wholly past the far end.
    if (offset.along < -r || offset.along > length + r) return false;
    const float dx = _center.x - origin.x;
    const float dy = _center.y - origin.y;
    if (offset.along < r && r * r > dx * dx + dy * dy) {
        // The beam starts inside the circle: it hits at once, from within.
        if (outDistance) *outDistance = 0.0f;
        // The angle points from the circle's centre back to the beam's origin.
        if (outImpactAngle) *outImpactAngle = std::atan2(dy, dx) + kPi;
        return true;
    }
    // The origin is outside the circle at this point, so a centre behind it means that the beam
    // leads away.
    if (offset.along < 0.0f) return false;
    const float side = std::fabs(offset.across);
    // Written as a negated comparison, it also turns a NaN offset into a miss.
    if (!(halfWidth + r > side)) return false;
    // How far off centre the beam meets the circle: 0 head-on, 1 at its edge.
    const float u = r > 0.0f ? std::min(side / r, 1.0f) : 0.0f;
    // The entry point is approximated with u squared instead of a root. For radius 10 and a centre
    // 100 ahead, a head-on beam gives 90, one 5 off centre gives 100 - 10 + 10 * 0.25 = 92.5, and
    // one at the edge gives 100. The value is written before the length check, so it may have
    // changed even when the result is false.
    if (outDistance) {
        *outDistance = offset.along - r + r * u * u;
        if (*outDistance > length) return false;
    }
    // Head-on, the angle faces straight back along the beam. It turns towards the side that is
    // struck, by a quarter turn at the edge and by a sixteenth of a turn at u = 0.5.
    if (outImpactAngle) {
        const float s = offset.across < 0.0f ? -1.0f : 1.0f;
        *outImpactAngle = heading + kPi + s * kHalfPi * u * u;
    }
    return true;
}

// The amount goes on unchanged, without _damageScale, and the circle passes itself along so that
// the holder can tell which one was struck. Without a holder no damage is dealt.
int HitCircle::applyDamage(GameObject* fromObject, int amount, int damageType, Vec3 location) {
    GameObject* h = holder();
    return h ? h->takeDamage(fromObject, amount, damageType, location, this) : 0;
}

void HitCircle::drawDebug() {
    auto* skin = findResource<Skin>("debugCircle:0");
    // Scales the skin so that its half width matches the radius: a skin 64 wide and a radius of 16
    // give 0.5. A skin without width gives 0 instead of a division by zero.
    const float factor = skin->width > 0.0f ? _radius / (skin->width * 0.5f) : 0.0f;
    UColor colour = kDebugColour;
    // Later tests override earlier ones: a dormant holder wins over an inactive circle, and that
    // over a primary one.
    if (_bPrimary) colour = kDebugPrimaryColour;
    if (!_bActive) colour = kDebugInactiveColour;
    GameObject* h = holder();
    if (h && h->_bDormant) colour = kDebugDormantColour;
    Renderable view;
    view.bSkipVisibility = true;
    view.color = colour;
    const Vec3 scale(factor, factor, 1.0f);
    view.set(skin, &_center, nullptr, &scale);
    view.draw();
}
