#pragma once

#include "core/RPC.h"

class RootObject;

// The call behind RootObject::netDeleteObject: unregisters and deletes the
// object on every peer.
class RootDeleteObjectCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    RootDeleteObjectCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    RootDeleteObjectCall(RootObject* target, JexBase* o)
        : RPC(ON_SERVER | ON_CLIENTS), target(target), o(o) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    RootObject* target = nullptr;
    JexBase* o = nullptr;
};
