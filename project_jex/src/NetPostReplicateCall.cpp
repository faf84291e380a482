/*
 * A remote call that carries only its target and runs its netPostReplicate(), the hook
 * NetRole::receiveCopy() calls after reading a state.
 */
#include "NetPostReplicateCall.h"

#include "JexBase.h"
#include "Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetPostReplicateCall, 0x67719ab0u, RPC,
                           newInstanceOf<NetPostReplicateCall, RPC>);

void NetPostReplicateCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetPostReplicateCall::execute() {
    target->netPostReplicate();
}
