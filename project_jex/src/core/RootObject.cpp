#include "core/RootObject.h"

#include "core/FieldTable.h"
#include "core/Property.h"
#include "core/RemoteCall.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_HASH(RootObject, 0x04790976u, JexBase, Creation::NONE);

namespace {

// The object of a delete: the role keeps its root until the role goes, so a
// message may not delete it.
struct DeletableObject {
    using Type = JexBase*;
    static CallArgKind kind() { return {CallArgKind::OBJECT, &JexBase::classInfo}; }
    static void serialize(Packet& packet, Type& object) {
        packet.doObject(object);
        NetRole* role = JexNetwork::currentRole();
        if (packet.isReading() && object && role && object == role->root) packet.setReadError();
    }
};

// The session's global replicated operations; each body runs on every peer.
JEX_DECLARE_REMOTE_CALL(RootSetSeedCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &RootObject::local_setSeed, CallArg::Word);
JEX_REGISTER_REMOTE_CALL(RootSetSeedCall, 0xcfad751bu);
JEX_DECLARE_REMOTE_CALL(RootDeleteObjectCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &RootObject::local_deleteObject, DeletableObject);
JEX_REGISTER_REMOTE_CALL(RootDeleteObjectCall, 0x4472ef3au);

}  // namespace

// The counter belongs to the current role; without one there is none.
void RootObject::declareFields(FieldTable& table) {
    JexBase::declareFields(table);
    table.addLocated<int32_t>("THEROLE->nextObjectUID", Property::UNSIGNED, [](JexBase*) -> void* {
        NetRole* role = JexNetwork::currentRole();
        return role ? &role->nextObjectUID : nullptr;
    });
}

void RootObject::netSetSeed(uint32_t seed) {
    RootSetSeedCall(this, seed).executeEverywhere();
}

void RootObject::netDeleteObject(JexBase* object) {
    NetRole* role = JexNetwork::currentRole();
    if (!object || (role && !object->mayRelease(*role, true))) return;
    RootDeleteObjectCall(this, object).executeEverywhere();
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
