/*
 * A remote call that carries nothing but its target; executing it runs the target's
 * netPostCreate() hook.
 */
#include "NetPostCreateCall.h"

#include "JexBase.h"
#include "Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetPostCreateCall, 0x9a4605a1u, RPC,
                           newInstanceOf<NetPostCreateCall, RPC>);

void NetPostCreateCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetPostCreateCall::execute() {
    target->netPostCreate();
}
