#include "enemies/CollectibleFood.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_HASHED(CollectibleFood, Collectible, newInstanceOf<CollectibleFood, BasicLink>);

JEX_DECLARE_REMOTE_CALL(CollectibleFoodConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleFood::local_construct,
                        CollectibleTypeArg<CollectibleFood::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleFoodConstructCall,
                         RuntimeClass::nameHash("CollectibleFoodConstructCall"));

void CollectibleFood::construct(int type, float x, float y, float z) {
    CollectibleFoodConstructCall(this, type, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleFood::local_construct(int type, Vec3 where) {
    _type = type;
    place(where);
}
