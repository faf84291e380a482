#pragma once

#include "bosses/BossUfo.h"
#include "core/ObjectRef.h"

// The last saucer boss: two beams and two zaps that open each phase, then
// two egg turrets that take turns through eight quick volleys.
class BossUfo4 : public BossUfo {
    JEX_DECLARE_CLASS()

public:
    BossUfo4();
    // The references go, last first, before the saucer.
    ~BossUfo4() override;

    // The saucer's attack state, then the turret references.
    void serializeState(Packet& packet) override;
    void local_onStateChange() override;

    // Replicated operation: runs here and on every peer.
    void construct();
    // The saucer's construct work, the health and the turrets; the first
    // flight a second after the boss starts ticking.
    void local_construct();

    ObjectRefTo<GunTurret> _beamTurretLeft{this};
    ObjectRefTo<GunTurret> _zapTurretLeft{this};
    ObjectRefTo<GunTurret> _eggTurretLeft{this};
    ObjectRefTo<GunTurret> _eggTurretRight{this};
    ObjectRefTo<GunTurret> _zapTurretRight{this};
    ObjectRefTo<GunTurret> _beamTurretRight{this};

protected:
    void aimTurrets(float v) override;
    void fireTurrets() override;
};
