#pragma once

#include <cstdint>
#include <memory>

#include "audio/SoundChannel.h"
#include "bosses/GunTurret.h"
#include "core/Packet.h"
#include "core/Vec3.h"
#include "enemies/EnemyGroup.h"
#include "enemies/RicochetSound.h"
#include "gfx/Renderable.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "world/ReplicatedSpawn.h"

class PlayerObject;
class Texture;

// The saucer boss: an enemy group whose members are gun turrets hanging
// under and around its animated, humming body. It flies random curved paths
// in the upper part of the view, banking as it moves sideways, while its
// turrets sweep towards the bottom edge; between flights the variant's
// attack cycle aims the turrets at the players and fires volleys. It takes
// damage through three circles; the turrets take none. Its death clears
// every enemy shot in flight.
//
// The attack cycle's states: a flight, an aim, then volleys with re-aims
// between them until the variant's count is fired, then the next flight.
// Flights use the shared generator on every peer; the choice of targets and
// the aim and fire calls are the server's.
class BossUfo : public EnemyGroup {
    JEX_DECLARE_CLASS()

public:
    enum UfoState { UFO_MOVE = 1, UFO_AIM = 2, UFO_FIRE = 3, UFO_REAIM = 4 };

    // The numbers of a variant's attack cycle.
    struct AttackCycle {
        float flightSpeed;
        double flightTime;
        double fireToReaim;
        double reaimToFire;
        int32_t volleys;
    };

    // Masks, drops, the body's frames; it counts in the statistics and does
    // not end for having no members.
    BossUfo();
    // Stops the hum.
    ~BossUfo() override;

    // The group moves and banks; on clients the body animates and the hum
    // follows the boss across the view.
    void tick(double t, double dt) override;
    // The turrets, then the body over their mounts.
    void draw() override;
    void local_hit(float x, float y, float z, bool bLethal) override;
    void local_die(GameObject* fromObject) override;

    // Group construct, banking, start above the view, three circles and, on
    // the client that plays sounds, the hum.
    void local_construct();
    // A new flight lasting 1 / speed seconds, and every turret sweeping to
    // the bottom edge on its side at the same rate. Runs on every peer.
    void moveAndAim(float speed);

    // The ship of a random live player, or null when there is none (no
    // player, or its ship is gone). Server only.
    static PlayerObject* findTargetShip();

    std::unique_ptr<SoundChannel> _engineSound;
    Texture* _bodyTexture = nullptr;
    float _bodyPhase = 0.0f;
    RicochetSound _ricochet;
    Renderable _bodySprite;
    // Volleys fired in the current attack phase.
    int32_t _volley = 0;

protected:
    // Makes, mounts and adopts a turret of the kind, the way every peer
    // makes it inside the construct body.
    template <class T>
    T* mountTurret(float x, float y, float refRotation, bool bLong);
    // Sends the turret's fire call from its head along its heading.
    static void fireTurret(GunTurret* turret);
    static void aimTurret(GunTurret* turret, const Vec3& target, float speed);

    // The variant's state-change body: the cycle with its numbers.
    void runAttackCycle(const AttackCycle& cycle);
    // The enemy's state, the state machine, the volley count; the variant
    // adds its turret references.
    void serializeAttackState(Packet& packet);

    // The variant's aims at speed v and its volley; server only. Nothing in
    // the base, which has no turrets.
    virtual void aimTurrets(float v) {}
    virtual void fireTurrets() {}

private:
    void animateOnClient(double dt);
    void showDeath();
    void setEngineFrequency(float ratio, double duration);
};

template <class T>
T* BossUfo::mountTurret(float x, float y, float refRotation, bool bLong) {
    auto* turret = ReplicatedSpawn::make<T>();
    turret->mount(x, y, 0.0f, refRotation, bLong);
    ReplicatedSpawn::announce(turret);
    addMember(turret);
    return turret;
}
