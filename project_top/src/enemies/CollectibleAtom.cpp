#include "enemies/CollectibleAtom.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_HASHED(CollectibleAtom, Collectible, newInstanceOf<CollectibleAtom, BasicLink>);

JEX_DECLARE_REMOTE_CALL(CollectibleAtomConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleAtom::local_construct, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleAtomConstructCall,
                         RuntimeClass::nameHash("CollectibleAtomConstructCall"));

void CollectibleAtom::construct(float x, float y, float z) {
    CollectibleAtomConstructCall(this, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleAtom::local_construct(Vec3 where) {
    place(where);
    startPowerupFall();
}
