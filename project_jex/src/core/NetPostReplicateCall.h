#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netCallPostReplicate: the hook on every peer.
class NetPostReplicateCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetPostReplicateCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    explicit NetPostReplicateCall(JexBase* target) : RPC(ON_SERVER | ON_CLIENTS), target(target) {}

    void serialize(Packet& packet) override;
    void execute() override;

    JexBase* target = nullptr;
};
