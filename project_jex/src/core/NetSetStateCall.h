#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netSetState: sets the state number on every peer,
// without onStateChange and without touching the timers.
class NetSetStateCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetSetStateCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    NetSetStateCall(JexBase* target, int state)
        : RPC(ON_SERVER | ON_CLIENTS), target(target), _state(state) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    JexBase* target = nullptr;
    int _state = 0;
};
