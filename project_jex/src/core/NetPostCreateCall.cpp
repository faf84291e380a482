/*
 * Sends nothing but the target and, when executed, calls that object's netPostCreate, so there are
 * no arguments to declare.
 */
#include "core/NetPostCreateCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"

JEX_REGISTER_CLASS_BY_HASH(NetPostCreateCall, 0x9a4605a1u, RPC,
                           newInstanceOf<NetPostCreateCall, RPC>);

void NetPostCreateCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
}

void NetPostCreateCall::execute() {
    target->netPostCreate();
}
