#pragma once

#include <cstdint>

#include "core/PeerInt.h"
#include "core/Vec3.h"
#include "world/GameObject.h"
#include "world/ObjectRefNode.h"

class HitCircle;
class PlayerInfo;
class Skin;
class Sound;

// The base of every projectile: the players' shots and the enemies' eggs and
// bolts. It carries what the projectile does to what it strikes (a damage
// amount and a damage-type mask) and whether the first impact ends it. Each
// projectile class moves itself in its own tick; on the server it decides
// what it struck and reports that with hit (the impact is where the
// projectile is on each peer) or impact (at a given point). The impact body
// runs on every peer: the struck object takes the damage through its circle,
// the server ends a projectile that does not pierce, and a player's
// projectile counts the hit in the wave statistics.
class Bullet : public GameObject {
    JEX_DECLARE_CLASS()

public:
    Bullet() = default;

    // The body of the impact call. A circle that did not resolve on this
    // peer (null) changes nothing.
    virtual void local_impact(HitCircle* areaHit, float x, float y, float z);

    // Senders of the projectile's remote calls; server-side code only.
    void hit(HitCircle* areaHit);
    void impact(HitCircle* areaHit, float x, float y, float z);

    // Their bodies.
    void local_hit(HitCircle* areaHit);
    void local_impactAt(HitCircle* areaHit, Vec3 location);

    // The first circle of a circle list that may be struck (its entry is
    // live, the circle active, its holder awake) and passes the test, or null.
    template <class Test>
    static HitCircle* firstTarget(const JexBase& circles, Test test);

    int32_t damageType = 0;
    PeerInt damageAmount{1};
    bool bDieOnImpact = true;

protected:
    // The construct body shared by the players' shots: owner, position and
    // heading, and one more shot fired in the wave statistics.
    void launchAsShot(PlayerInfo* owner, const Vec3& where, float heading);
    // Places the projectile and turns it to its heading; the heading vector
    // follows.
    void placeHeading(const Vec3& where, float heading);
    // Moves by dt × speed along the heading vector.
    void advance(double dt, float speed);

    // On the server: the first enemy circle containing the point with the
    // margin receives hit. True when one did.
    bool hitFirstEnemyContaining(float extraRadius);
    // On the server: the first player circle whose move since the last frame
    // contains the point with the margin receives hit.
    bool hitFirstPlayerSweeping(float extraRadius);
};

template <class Test>
HitCircle* Bullet::firstTarget(const JexBase& circles, Test test) {
    for (const BasicLink* entry = circles._firstChild; entry; entry = entry->_next) {
        HitCircle* circle = static_cast<const ObjectRefNode*>(entry)->liveTarget();
        if (circle && test(*circle)) return circle;
    }
    return nullptr;
}
