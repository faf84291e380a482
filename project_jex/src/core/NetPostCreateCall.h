#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netCallPostCreate: the hook on every peer.
class NetPostCreateCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetPostCreateCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    explicit NetPostCreateCall(JexBase* target) : RPC(ON_SERVER | ON_CLIENTS), target(target) {}

    void serialize(Packet& packet) override;
    void execute() override;

    JexBase* target = nullptr;
};
