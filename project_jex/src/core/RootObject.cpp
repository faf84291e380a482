#include "core/RootObject.h"

#include "core/PropertyContainer.h"
#include "core/PropertyInt.h"
#include "core/RootDeleteObjectCall.h"
#include "core/RootSetSeedCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_HASH(RootObject, 0x04790976u, JexBase, newInstanceOf<RootObject, BasicLink>);

// Without a current role there is no counter to declare.
void RootObject::addPropertiesTo(PropertyContainer* container) {
    JexBase::addPropertiesTo(container);
    NetRole* role = JexNetwork::currentRole();
    if (!role) return;
    container->addLast(
        new PropertyInt("THEROLE->nextObjectUID", Property::UNSIGNED, &role->nextObjectUID));
}

void RootObject::netSetSeed(uint32_t seed) {
    RootSetSeedCall call(this, seed);
    call.executeRemotely();
    call.executeLocally();
}

void RootObject::netDeleteObject(JexBase* object) {
    NetRole* role = JexNetwork::currentRole();
    if (!object || (role && !object->mayRelease(*role, true))) return;
    RootDeleteObjectCall call(this, object);
    call.executeRemotely();
    call.executeLocally();
}

void RootObject::local_setSeed(uint32_t seed) {
    JexNetwork::currentRole()->netRandom.seed(seed);
}

void RootObject::local_deleteObject(JexBase* object) {
    NetRole* role = JexNetwork::currentRole();
    if (!object || !object->mayRelease(*role, true)) return;
    role->unregisterObject(object);
    object->destroy();
}
