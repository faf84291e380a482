#pragma once

#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/Vec3.h"

class GameObject;

// A collision circle fixed to a game object (its holder) at an offset in the
// holder's own coordinates. It follows the holder's transform, remembers
// where it stood before the last update and answers the point, circle,
// swept, cone and beam tests through which the server decides every hit.
// The radius is not scaled by the holder's transform; the offset is.
//
// A circle lives in its holder's circle container and dies with it. The
// holder is held by a reference that clears itself, so a circle that a
// faulty message attached to some other object never reads a dead one.
class HitCircle : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // The most samples one swept test takes: a teleport or a long frame costs
    // this many distance checks at worst, spread evenly over the whole move.
    static constexpr int kMaxSweptSamples = 64;

    // Children, holder, flags, offset, radius, damage scale and centre. A
    // negative radius or a damage scale that is not a finite number fails
    // the packet.
    void serializeState(Packet& packet) override;
    // The old centre is kept as the previous one and the centre follows the
    // holder's cached matrix; without a holder the centre stays.
    virtual void updatePosition();

    // Replicated operations: each runs here and on every peer.
    void attach(GameObject* holder, float x, float y, float z, float radius);
    void setActive(bool bActive);
    void setPrimary(bool bPrimary);
    void setDamageScale(float scale);

    // Their bodies. A radius below 0 or a damage scale that is not a finite
    // number is refused as a faulty message.
    void local_attach(GameObject* holder, Vec3 relativePos, float radius);
    void local_setActive(bool bActive);
    void local_setPrimary(bool bPrimary);
    void local_setDamageScale(float scale);

    // Distances are three-dimensional unless said otherwise.
    bool contains(const Vec3& point, float extraRadius) const;
    // contains, tested along this circle's move from its previous centre.
    bool sweptContains(const Vec3& point, float extraRadius) const;
    // Whether the two circles overlap anywhere along this circle's move,
    // against the other circle's current centre.
    bool sweptOverlaps(const HitCircle* other) const;
    // In the plane: whether the circle lies inside the cone of the given
    // aperture around the heading from origin; with bAlsoPrevious also
    // whether it crossed the cone's axis since the last update.
    bool inCone(const Vec3& origin, float heading, float aperture, bool bAlsoPrevious) const;
    // In the plane: whether a straight beam from origin hits the circle;
    // either output may be null.
    bool intersectsBeam(const Vec3& origin, float heading, float length, float halfWidth,
                        float* outDistance, float* outImpactAngle) const;
    // The holder's takeDamage with this circle as the area hit; 0 without holder.
    int applyDamage(GameObject* fromObject, int amount, int damageType, Vec3 location);
    // The circle's outline in the debug colours of its flags and its holder.
    void drawDebug();

    GameObject* holder() const;

    Vec3 _center;
    float _radius = 0.0f;
    bool _bActive = true;
    bool _bPrimary = false;
    float _damageScale = 1.0f;
    Vec3 _previousCenter;
    ObjectRefTo<GameObject> _holder{this};
    Vec3 _relativePos;

private:
    // The swept test for a target within reach of the sampled centre.
    bool sweptReaches(const Vec3& target, float reach) const;
};
