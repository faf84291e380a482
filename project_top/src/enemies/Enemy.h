#pragma once

#include <cstdint>

#include "core/OwningRef.h"
#include "core/Packet.h"
#include "core/PeerInt.h"
#include "core/UString.h"
#include "enemies/DropKind.h"
#include "world/AnimatorSequence.h"
#include "world/GameObject.h"

class Collectible;
class Skin;
class Sound;

// The base of everything the players shoot at: a game object with health and
// the rule by which hits lower it, an attack timer that fires the attack at
// random intervals and in bursts, a motion driver, the bookkeeping of its
// death (points, statistics, its group, item drops) and the items it carries
// until it dies. Derived classes set the numbers and fill in the hit
// feedback, the death effects and the attack.
//
// The server decides: it runs the attack timer, marks enemies dead and makes
// their drops. Damage is computed wherever the caller runs; callers are the
// bodies of replicated calls, so every peer computes the same damage.
class Enemy : public GameObject {
    JEX_DECLARE_CLASS()

public:
    // Placed above the top of the screen.
    Enemy();
    // Releases the carried items, then the motion driver.
    ~Enemy() override;

    // On the server: the end of a kill-when-done motion and the attack
    // timer; then the children.
    void tick(double t, double dt) override;
    // The object; with the debug bit also the motion and the health.
    void draw() override;
    // The game object's state, the carried items, the motion driver and the
    // health. A container or a driver from a peer that is not of its kind,
    // or that would replace the one this enemy holds, fails the packet.
    void serializeState(Packet& packet) override;
    // Enters the hit circles into the controller's list of enemy circles.
    void netPostReplicate() override;
    // Scale of the circle struck, immune, resisted and weak types, then the
    // difficulty and the number of players; a hit on an enemy without health
    // does nothing. Returns the damage dealt.
    int takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                   HitCircle* areaHit) override;

    // Hit feedback at the damage location; nothing in the base.
    virtual void local_hit(float x, float y, float z, bool bLethal) {}
    // The death: on the server the group is told, the enemy is marked dead
    // and drops its items; on every peer the shooter's owner scores.
    virtual void local_die(GameObject* fromObject);
    // Attack attackType from (x, y, z); nothing in the base.
    virtual void local_attack(float x, float y, float z, int attackType) {}
    // The carried items go into the collectible layer, rolled first when
    // there are none. Server only.
    virtual void dropItems();

    // Replicated operations: each runs here and on every peer.
    void construct();
    void addCarried(Collectible* item);
    void setHealth(int health);
    void hit(float x, float y, float z, bool bLethal);
    void die(GameObject* fromObject);
    void attack(float x, float y, float z, int attackType);

    // Bodies of the calls above. The location and the attack position
    // arrive without z.
    void local_construct();
    void local_setCarried(Collectible* item);
    void local_setHealth(int health);
    void local_hitAt(Vec3 location, bool bLethal);
    void local_attackFrom(Vec3 from, int attackType);

    // base on the prologue planet, base + step × (planet − 1) after it.
    static int scaleByPlanet(int base, int step);
    // The chance and count of one drop kind; not replicated: only the
    // server's table is rolled.
    void setDrop(int kind, float chance, int count);
    // Rolls the drop table into the carried items (server only).
    void generateDrops();

    OwningRefTo<AnimatorSequence> _motion{this};
    bool _bCountInStats = true;
    PeerInt _health;
    double _attackDelayMin = 0.0;
    double _attackDelayMax = 0.0;
    double _initialAttackDelay = 0.0;
    int32_t _attacksPerBurst = 1;
    double _burstInterval = 0.0;
    float _dropChance[DROP_KIND_COUNT] = {};
    int32_t _dropCount[DROP_KIND_COUNT] = {};
    double _nextAttackTime = 0.0;
    int32_t _burstCount = 0;
    // A bare container of the items the enemy drops when it dies.
    OwningRefTo<JexBase> _carriedItems{this};

protected:
    // Appends to the motion a curved leg from `from` leaving along `fromTangent`
    // to `to` arriving along `toTangent`, made on the server and sent to the
    // clients.
    void addPathLeg(float speed, bool bTimeBased, const Vec3& from, const Vec3& fromTangent,
                    const Vec3& to, const Vec3& toTangent);
    // The engine clock in seconds.
    static double clockNow();

private:
    void runAttackTimer(double t);
    double randomAttackDelay() const;
    // Makes one item of the kind into the carried items.
    void makeDrop(int kind);
    void showDamage(int damage, const Vec3& location);
};
