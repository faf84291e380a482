/*
 * Decides when a wave is over: the server counts the release delay down and releases the container
 * once the delay has passed and no child is left. setRelease() gives the delays to every peer,
 * though only the server's copy counts down.
 */
#include "game/WaveContainer.h"

#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_HASHED(WaveContainer, JexBase, newInstanceOf<WaveContainer, BasicLink>);

JEX_DECLARE_REMOTE_CALL(WaveContainerSetReleaseCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &WaveContainer::local_setRelease, CallArg::HalfDouble, CallArg::HalfDouble,
                        CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(WaveContainerSetReleaseCall,
                         RuntimeClass::nameHash("WaveContainerSetReleaseCall"));

void WaveContainer::tick(double t, double dt) {
    JexBase::tick(t, dt);
    const NetRole* role = JexNetwork::currentRole();
    if (!role || !role->isServer) return;
    _releaseDelay -= dt;
    // The delay protects a container that is still empty: with 2 seconds set, it survives being
    // empty after 1. Later the value stays below zero and only the child test matters.
    if (_releaseDelay <= 0.0 && !_firstChild) release();
}

void WaveContainer::setRelease(double initialDelay, double separationDelayMin,
                               double separationDelayMax) {
    WaveContainerSetReleaseCall(this, initialDelay, separationDelayMin, separationDelayMax)
        .executeEverywhere();
}

void WaveContainer::local_setRelease(double initialDelay, double separationDelayMin,
                                     double separationDelayMax) {
    _releaseDelay = initialDelay;
    _separationDelayMin = separationDelayMin;
    _separationDelayMax = separationDelayMax;
}
