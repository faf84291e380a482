#pragma once

#include "core/RPC.h"

class JexBase;

// The call behind JexBase::netReleaseChildren: releases the target's children
// on every peer.
class NetReleaseChildrenCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    NetReleaseChildrenCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    explicit NetReleaseChildrenCall(JexBase* target)
        : RPC(ON_SERVER | ON_CLIENTS), target(target) {}

    void serialize(Packet& packet) override;
    void execute() override;

    JexBase* target = nullptr;
};
