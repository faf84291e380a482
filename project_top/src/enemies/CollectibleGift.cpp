#include "enemies/CollectibleGift.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_HASHED(CollectibleGift, Collectible, newInstanceOf<CollectibleGift, BasicLink>);

JEX_DECLARE_REMOTE_CALL(CollectibleGiftConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &CollectibleGift::local_construct,
                        CollectibleTypeArg<CollectibleGift::TYPE_COUNT>, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(CollectibleGiftConstructCall,
                         RuntimeClass::nameHash("CollectibleGiftConstructCall"));

void CollectibleGift::construct(int weaponType, float x, float y, float z) {
    CollectibleGiftConstructCall(this, weaponType, Vec3(x, y, z)).executeEverywhere();
}

void CollectibleGift::local_construct(int weaponType, Vec3 where) {
    _type = weaponType;
    place(where);
    startPowerupFall();
}
