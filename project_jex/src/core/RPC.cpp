/*
 * Decides on which sides a call's body runs and whether the call must be sent, from the call's own
 * flags and the current role's. executeEverywhere sends first and then runs locally. While a body
 * runs, beginExecute and endExecute swap the role's execution flags, which mustSendRemotely reads
 * for calls made inside that body.
 */
#include "core/RPC.h"

#include "core/ErrorManager.h"
#include "core/JexBase.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

JEX_REGISTER_CLASS_BY_NAME(RPC, "RPC", RPC, Creation::NONE);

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

bool RPC::executeRemotely() {
    NetRole* role = requireRole();
    if (role->isClient() && bOnServer && !role->bExecutesOnServer && !bClientMayCall) {
        // Outside a message this is the program's own fault, which is fatal;
        // inside one, a body that the server asked for leads here, and the
        // server's message is refused.
        role->refuseCall(
            formatString("the server's call '%s' on a client", getClass()->name.c_str()));
        return false;
    }
    if (mustSendRemotely() && !isOnReleasedTarget()) role->writeRPC(this, nullptr);
    return true;
}

bool RPC::isOnReleasedTarget() const {
    const JexBase* target = targetObject();
    return target && !target->isValidUID() && target->isDying();
}

void RPC::executeEverywhere() {
    // Sending comes first, so calls that the body makes reach the role after this one; a refused
    // call skips the body too.
    if (executeRemotely()) executeLocally();
}

bool RPC::mustSendRemotely() {
    NetRole* role = requireRole();
    // For a call with both side flags made on the server inside a body that also runs on clients,
    // this gives true && !true, so nothing is sent.
    if (role->isServer) return bOnClients && !role->bExecutesOnClient;
    return bOnServer && !role->bExecutesOnServer && bClientMayCall;
}

void RPC::beginExecute() {
    NetRole* role = requireRole();
    // The old flags live in the call object, so nested calls unwind correctly, but one object must
    // not begin again before its endExecute.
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
