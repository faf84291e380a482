/*
 * Carries the target and obj in a packet and, once executed, has the target let go of obj;
 * serialize serves both directions, so writer and reader share one order of fields.
 */
#include "core/NetRemoveChildCall.h"

#include "core/JexBase.h"
#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyPointer.h"

JEX_REGISTER_CLASS_BY_HASH(NetRemoveChildCall, 0x98af025cu, RPC,
                           newInstanceOf<NetRemoveChildCall, RPC>);

void NetRemoveChildCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    packet.doObject(obj);
}

void NetRemoveChildCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyPointer("obj", 0, &obj, &JexBase::classInfo));
}

void NetRemoveChildCall::execute() {
    target->removeChild(obj);
}
