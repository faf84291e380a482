/*
 * Carries a target and a state number and, when executed, assigns the number straight to the
 * target.
 */
#include "core/NetSetStateCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyInt.h"

JEX_REGISTER_CLASS_BY_HASH(NetSetStateCall, 0x21ae2a05u, RPC, newInstanceOf<NetSetStateCall, RPC>);

void NetSetStateCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    // Variable length: a state from -63 to 63 takes a single byte.
    packet.doInt(_state);
}

void NetSetStateCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyInt("_state", 0, &_state));
}

void NetSetStateCall::execute() {
    target->state = _state;
}
