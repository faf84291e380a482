/*
 * Carries the target and obj in a packet and, once executed, makes the target adopt obj; serialize
 * both writes and reads, so its order of fields is the wire order.
 */
#include "core/NetAddChildCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyPointer.h"

JEX_REGISTER_CLASS_BY_HASH(NetAddChildCall, 0x02468b57u, RPC, newInstanceOf<NetAddChildCall, RPC>);

void NetAddChildCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    packet.doObject(obj);
}

void NetAddChildCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyPointer("obj", 0, &obj, &JexBase::classInfo));
}

void NetAddChildCall::execute() {
    target->addChild(obj);
}
