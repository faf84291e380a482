#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netRemoveChild: the target lets go of obj on every
// peer.
class NetRemoveChildCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetRemoveChildCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    NetRemoveChildCall(JexBase* target, JexBase* obj)
        : RPC(ON_SERVER | ON_CLIENTS), target(target), obj(obj) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    JexBase* target = nullptr;
    JexBase* obj = nullptr;
};
