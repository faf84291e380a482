#pragma once

#include "bosses/BossUfo.h"
#include "core/ObjectRef.h"

// The first saucer boss: a beam turret that sweeps along the bottom edge
// and two zap turrets that shoot at a player, three volleys per phase.
class BossUfo1 : public BossUfo {
    JEX_DECLARE_CLASS()

public:
    BossUfo1();
    // The references go, last first, before the saucer.
    ~BossUfo1() override;

    // The saucer's attack state, then the turret references.
    void serializeState(Packet& packet) override;
    void local_onStateChange() override;

    // Replicated operation: runs here and on every peer.
    void construct();
    // The saucer's construct work, the health and the turrets; the first
    // flight a second after the boss starts ticking.
    void local_construct();

    ObjectRefTo<GunTurret> _beamTurret{this};
    ObjectRefTo<GunTurret> _zapTurretLeft{this};
    ObjectRefTo<GunTurret> _zapTurretRight{this};

protected:
    void aimTurrets(float v) override;
    void fireTurrets() override;
};
