#include "core/RPC.h"

#include "core/ErrorManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_NAME(RPC, "RPC", RPC, newInstanceOf<RPC, RPC>);

namespace {

NetRole* requireRole() {
    NetRole* role = JexNetwork::currentRole();
    JEX_ASSERT_TEXT(role != nullptr, "Remote calls need a current network role.");
    return role;
}

}  // namespace

RPC::RPC(unsigned flags)
    : bOnServer(flags & ON_SERVER),
      bOnClients(flags & ON_CLIENTS),
      bClientMayCall(flags & CLIENT_MAY_CALL) {}

void RPC::executeLocally() {
    NetRole* role = requireRole();
    if (role->isServer ? !bOnServer : !bOnClients) return;
    beginExecute();
    execute();
    endExecute();
}

void RPC::executeRemotely() {
    if (mustSendRemotely()) requireRole()->writeRPC(this, nullptr);
}

void RPC::executeEverywhere() {
    executeRemotely();
    executeLocally();
}

bool RPC::mustSendRemotely() {
    NetRole* role = requireRole();
    if (role->isServer) return bOnClients && !role->bExecutesOnClient;
    if (!bOnServer || role->bExecutesOnServer) return false;
    if (!bClientMayCall) {
        JEX_ERROR(formatString("Can't call '%s' client-side.", getClass()->name.c_str()));
    }
    return true;
}

void RPC::beginExecute() {
    NetRole* role = requireRole();
    savedExecutesOnServer = role->bExecutesOnServer;
    savedExecutesOnClient = role->bExecutesOnClient;
    role->bExecutesOnServer = bOnServer;
    role->bExecutesOnClient = bOnClients;
}

void RPC::endExecute() {
    NetRole* role = requireRole();
    role->bExecutesOnServer = savedExecutesOnServer;
    role->bExecutesOnClient = savedExecutesOnClient;
}
