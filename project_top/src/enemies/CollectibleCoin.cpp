#include "enemies/CollectibleCoin.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_HASHED(CollectibleCoin, Collectible, newInstanceOf<CollectibleCoin, BasicLink>);

JEX_DECLARE_REMOTE_CALL(CollectibleCoinConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleCoin::local_construct,
                        CollectibleTypeArg<CollectibleCoin::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleCoinConstructCall,
                         RuntimeClass::nameHash("CollectibleCoinConstructCall"));

void CollectibleCoin::construct(int type, float x, float y, float z) {
    CollectibleCoinConstructCall(this, type, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleCoin::local_construct(int type, Vec3 where) {
    _type = type;
    place(where);
}
