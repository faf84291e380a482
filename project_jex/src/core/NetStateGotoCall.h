#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netStateGoto: the state change with its delay, on every peer.
class NetStateGotoCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetStateGotoCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    NetStateGotoCall(JexBase* target, int stateGoto, double stateLeft)
        : RPC(ON_SERVER | ON_CLIENTS),
          target(target),
          _stateGoto(stateGoto),
          _stateLeft(stateLeft) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    JexBase* target = nullptr;
    int _stateGoto = 0;
    double _stateLeft = 0.0;
};
