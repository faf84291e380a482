/*
 * Carries a 32-bit seed between peers: serialize moves the target and then the seed, and execute
 * passes the seed to the target's local_setSeed.
 */
#include "core/RootSetSeedCall.h"

#include "core/Packet.h"
#include "core/PropertyContainer.h"
#include "core/PropertyDWORD.h"
#include "core/RootObject.h"

JEX_REGISTER_CLASS_BY_HASH(RootSetSeedCall, 0xcfad751bu, RPC, newInstanceOf<RootSetSeedCall, RPC>);

void RootSetSeedCall::serialize(Packet& packet) {
    serializeTarget(packet, target);
    // Shifts fix the order as low byte first on any host: 0x11223344 becomes 44 33 22 11.
    uint8_t bytes[4] = {uint8_t(seed), uint8_t(seed >> 8), uint8_t(seed >> 16),
                        uint8_t(seed >> 24)};
    packet.doBytes(bytes, 4);
    seed = bytes[0] | (uint32_t(bytes[1]) << 8) | (uint32_t(bytes[2]) << 16) |
           (uint32_t(bytes[3]) << 24);
}

void RootSetSeedCall::declareArgs(PropertyContainer* container) {
    container->addLast(new PropertyDWORD("seed", 0, &seed));
}

void RootSetSeedCall::execute() {
    target->local_setSeed(seed);
}
