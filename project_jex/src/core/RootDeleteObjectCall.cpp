/*
 * Carries a deletion between peers: serialize moves the target and then the object, and execute
 * hands the object to the target's local_deleteObject.
 */
#include "core/RootDeleteObjectCall.h"

#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyPointer.h"
#include "core/RootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_HASH(RootDeleteObjectCall, 0x4472ef3au, RPC,
                           newInstanceOf<RootDeleteObjectCall, RPC>);

void RootDeleteObjectCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    packet.doObject(o);
    // The role keeps its root until the role goes: a message may not delete it.
    NetRole* role = JexNetwork::currentRole();
    // Only a reader refuses the root; a null object passes here, and local_deleteObject returns on
    // it.
    if (packet.isReading() && o && role && o == role->root) packet.setReadError();
}

void RootDeleteObjectCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyPointer("o", 0, &o, &JexBase::classInfo));
}

void RootDeleteObjectCall::execute() {
    target->local_deleteObject(o);
}
