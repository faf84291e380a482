#pragma once

#include "anim/InterpolatedValue.h"
#include "core/ObjectRef.h"
#include "weapons/BulletAttached.h"
#include "weapons/ObjectLink.h"
#include "world/SoundEmitter.h"

class EffectBeamBase;
class Renderable;
class Sound;

// A lock-on beam of a beam weapon. While switched on, each pulse of its
// weapon (on the server) locks the enemy circle nearest to the beam's
// origin inside its cone and damages it if its near edge lies below the top
// of the play field. Every peer mirrors the switch, the lock and the hits
// through calls; clients draw the beam free (straight, the height of the
// view, along the cone) or locked (to the circle's near edge, writhing) and
// play its looping miss or hit sound.
class BulletBeam : public BulletAttached {
    JEX_DECLARE_CLASS()

public:
    // Farther than any candidate: the square of the search's start distance.
    static constexpr float kFarthest = 100000000.0f;

    BulletBeam();
    ~BulletBeam() override;

    // The bend moves on every peer; clients place the beam, the flares and
    // the sound from the owner ship's current transform.
    void tick(double t, double dt) override;
    // The effects and flares; on a client with DEBUG_GAME set also the
    // lock-on cone, faint, 400 units long.
    void draw() override;
    // The game object's state, then cone heading and angle, the switch, the
    // damage and the thickness.
    void serializeState(Packet& packet) override;
    // The damage; on a client with detail on, two white glints.
    void local_impact(HitCircle* areaHit, float x, float y, float z) override;

    // One damage pulse and lock choice; server only. Counts one shot fired.
    virtual void pulse();

    // Senders of the beam's calls; the offset's z does not travel.
    void construct(PlayerInfo* owner, float x, float y, float z, float coneHeading, float coneAngle,
                   int amount, float thickness);
    void setLockedTarget(HitCircle* circle);
    void setFiring(bool bOn);
    // The beam's own impact call in place of the projectile base's; the
    // point's z does not travel.
    void impact(HitCircle* areaHit, float x, float y, float z);

    // Their bodies.
    void local_construct(PlayerInfo* owner, Vec3 offset, float coneHeading, float coneAngle,
                         int amount, float thickness);
    void local_setLockedTarget(HitCircle* circle);
    void local_setFiring(bool bOn);

    // The candidate circle nearest to the origin in the cone (the earlier
    // one of equal distance), or null.
    HitCircle* nearestInCone(const Vec3& from) const;

    // The visual parts, on clients only: a beam draws without any part
    // that was released.
    ObjectRefTo<EffectBeamBase> _beamEffect{this};
    ObjectRefTo<Renderable> _muzzleFlare{this};
    ObjectRefTo<Renderable> _impactFlare{this};
    Sound* _missSound = nullptr;
    Sound* _hitSound = nullptr;
    float _thickness = 0.0f;
    InterpolatedValue _bend{0, 20.0f, true, false};
    ObjectLink _lockedTarget{this};
    SoundEmitter _soundEmitter;
    float _coneHeading = 0.0f;
    float _coneAngle = 0.0f;
    bool _bFiring = false;

protected:
    // For the kinds' constructors: the sounds, then on clients only the
    // beam effect that makeEffect creates and the two flares of the skin and
    // colour, as children.
    void makeKind(const char* missSound, const char* hitSound, EffectBeamBase* (*makeEffect)(),
                  const char* flareSkin, UColor flareColour);

private:
    float soundPitch() const;
    Vec3 shipPosition() const;
    // Shows or hides the parts that are left and places them on the beam.
    void placeParts();
    void placeLocked(const Vec3& from, const HitCircle& circle, float flareScale);
    void placeFree(const Vec3& from);
};
