#pragma once

#include "bosses/BossUfo.h"
#include "core/ObjectRef.h"

// The second saucer boss: four egg turrets that shoot at a player, their
// aims spreading wider with each of the four volleys of a phase.
class BossUfo2 : public BossUfo {
    JEX_DECLARE_CLASS()

public:
    BossUfo2();
    // The references go, last first, before the saucer.
    ~BossUfo2() override;

    // The saucer's attack state, then the turret references.
    void serializeState(Packet& packet) override;
    void local_onStateChange() override;

    // Replicated operation: runs here and on every peer.
    void construct();
    // The saucer's construct work, the health and the turrets; the first
    // flight a second after the boss starts ticking.
    void local_construct();

    ObjectRefTo<GunTurret> _eggTurretOuterLeft{this};
    ObjectRefTo<GunTurret> _eggTurretLeft{this};
    ObjectRefTo<GunTurret> _eggTurretRight{this};
    ObjectRefTo<GunTurret> _eggTurretOuterRight{this};

protected:
    void aimTurrets(float v) override;
    void fireTurrets() override;
};
