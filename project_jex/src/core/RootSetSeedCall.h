#pragma once

#include <cstdint>

#include "core/RPC.h"

class RootObject;

// The call behind RootObject::netSetSeed: seeds the shared random generator
// of every peer alike.
class RootSetSeedCall : public RPC {
    JEX_DECLARE_CLASS()

public:
    RootSetSeedCall() : RPC(ON_SERVER | ON_CLIENTS) {}
    RootSetSeedCall(RootObject* target, uint32_t seed)
        : RPC(ON_SERVER | ON_CLIENTS), target(target), seed(seed) {}

    void serialize(Packet& packet) override;
    void declareArgs(PropertyContainer* container) override;
    void execute() override;

    RootObject* target = nullptr;
    uint32_t seed = 0;
};
