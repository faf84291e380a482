#pragma once

#include "bosses/BossUfo.h"
#include "core/ObjectRef.h"

// The third saucer boss: four bolt turrets and a beam, all aimed at one
// player; three volleys of bolts per phase, the beam with the second.
class BossUfo3 : public BossUfo {
    JEX_DECLARE_CLASS()

public:
    BossUfo3();
    // The references go, last first, before the saucer.
    ~BossUfo3() override;

    // The saucer's attack state, then the turret references.
    void serializeState(Packet& packet) override;
    void local_onStateChange() override;

    // Replicated operation: runs here and on every peer.
    void construct();
    // The saucer's construct work, the health and the turrets; the first
    // flight a second after the boss starts ticking.
    void local_construct();

    ObjectRefTo<GunTurret> _beamTurret{this};
    ObjectRefTo<GunTurret> _boltTurretOuterLeft{this};
    ObjectRefTo<GunTurret> _boltTurretLeft{this};
    ObjectRefTo<GunTurret> _boltTurretRight{this};
    ObjectRefTo<GunTurret> _boltTurretOuterRight{this};

protected:
    void aimTurrets(float v) override;
    void fireTurrets() override;
};
