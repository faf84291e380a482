/*
 * Sets an attachment's owner through a remote call flagged for the server and the clients, whose
 * body local_construct passes the owner on to the base's local_setOwner.
 */
#include "players/ShipAttachment.h"

#include "core/RemoteCall.h"

JEX_REGISTER_CLASS_BY_HASH(ShipAttachment, 0x91fd4ac6u, GameObject, Creation::NONE);

JEX_DECLARE_REMOTE_CALL(ShipAttachmentConstructCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &ShipAttachment::local_construct, CallArg::Object<PlayerInfo>);
JEX_REGISTER_REMOTE_CALL(ShipAttachmentConstructCall, 0x28128eaeu);

void ShipAttachment::construct(PlayerInfo* owner) {
    ShipAttachmentConstructCall(this, owner).executeEverywhere();
}

void ShipAttachment::local_construct(PlayerInfo* owner) {
    local_setOwner(owner);
}
