#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netAddChild: the target adopts obj on every peer.
class NetAddChildCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetAddChildCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    NetAddChildCall(JexBase* target, JexBase* obj)
        : RPC(ON_SERVER | ON_CLIENTS), target(target), obj(obj) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    JexBase* target = nullptr;
    JexBase* obj = nullptr;
};
