#include "net/NetRandom.h"

#include <cmath>

#include "core/ErrorManager.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

bool NetRandom::inEveryPeerBody() {
    NetRole* role = JexNetwork::currentRole();
    return role && role->bExecutesOnServer && role->bExecutesOnClient;
}

uint32_t NetRandom::getI(int32_t n) {
    JEX_ASSERT(inEveryPeerBody());
    if (n == 0) return 0;
    return next() % static_cast<uint32_t>(n);
}

// The product is taken in double precision on every peer alike; the divisor
// is 2^32 - 1, so the top output gives exactly x, which the remainder turns
// into 0.
float NetRandom::getF(float x) {
    JEX_ASSERT(inEveryPeerBody());
    if (x == 0.0f) return 0.0f;
    const double r = static_cast<double>(x) * static_cast<double>(next()) / 4294967295.0;
    return static_cast<float>(std::fmod(r, static_cast<double>(x)));
}
