/*
 * Carries a target, a state number and a delay, and hands both values to the target's
 * local_stateGoto when executed.
 */
#include "core/NetStateGotoCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDouble.h"
#include "core/PropertyInt.h"

JEX_REGISTER_CLASS_BY_HASH(NetStateGotoCall, 0x7b13321bu, RPC,
                           newInstanceOf<NetStateGotoCall, RPC>);

void NetStateGotoCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    packet.doInt(_stateGoto);
    // Travels as a 16-bit float, so a delay of 0.1 is read as about 0.09998.
    packet.doHalfDouble(_stateLeft);
}

void NetStateGotoCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyInt("_stateGoto", 0, &_stateGoto));
    container->addLast(new PropertyDouble("_stateLeft", 4, &_stateLeft));
}

void NetStateGotoCall::execute() {
    target->local_stateGoto(_stateGoto, _stateLeft);
}
