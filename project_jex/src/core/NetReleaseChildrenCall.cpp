/*
 * Sends nothing but the target and, when executed, has that object release its children, so there
 * are no arguments to declare.
 */
#include "core/NetReleaseChildrenCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetReleaseChildrenCall, 0xae3f6255u, RPC,
                           newInstanceOf<NetReleaseChildrenCall, RPC>);

void NetReleaseChildrenCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetReleaseChildrenCall::execute() {
    target->releaseChildren();
}
