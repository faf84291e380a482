/*
 * Sends nothing but the target and, when executed, calls that object's netPostReplicate, so it has
 * no arguments to declare.
 */
#include "core/NetPostReplicateCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetPostReplicateCall, 0x67719ab0u, RPC,
                           newInstanceOf<NetPostReplicateCall, RPC>);

void NetPostReplicateCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetPostReplicateCall::execute() {
    target->netPostReplicate();
}
