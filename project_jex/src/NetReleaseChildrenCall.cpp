/*
 * A remote call that carries only its target and makes that object release its children on the
 * side that executes it.
 */
#include "NetReleaseChildrenCall.h"

#include "JexBase.h"
#include "Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetReleaseChildrenCall, 0xae3f6255u, RPC,
                           newInstanceOf<NetReleaseChildrenCall, RPC>);

void NetReleaseChildrenCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetReleaseChildrenCall::execute() {
    target->releaseChildren();
}
