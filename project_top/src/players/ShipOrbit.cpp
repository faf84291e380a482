/*
 * Holds the orbit arithmetic but no state: the caller keeps the angle, advances it, places its
 * object from it and passes the same values through serialize, which writes or reads depending on
 * the packet.
 */
#include "players/ShipOrbit.h"

#include <cmath>

#include "core/MathConstants.h"
#include "core/Packet.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "world/FiniteOrZero.h"
#include "world/GameObject.h"

float ShipOrbit::advance(float angle, float spinRate, double dt) {
    double turned = std::fmod(double(angle) + double(spinRate) * dt, kTwoPiDouble);
    if (!std::isfinite(turned)) return 0.0f;
    // fmod keeps the sign of its first argument, so turning back by 1.0 from 0.5 leaves -0.5,
    // which becomes about 5.78 here.
    if (turned < 0.0) turned += kTwoPiDouble;
    // Rounding to a float may reach 2π itself.
    const float result = float(turned);
    return result < kTwoPi ? result : 0.0f;
}

void ShipOrbit::place(GameObject& orbiter, float a, float radius, float turn) {
    const PlayerInfo* owner = orbiter._owner.get();
    const PlayerObject* ship = owner ? owner->ship() : nullptr;
    if (!ship) return;
    orbiter.rotation.z = a + turn;
    orbiter.updateVisuals();
    const Vec3& center = ship->position;
    orbiter.position =
        Vec3(center.x + radius * std::cos(a), center.y + radius * std::sin(a), center.z);
    orbiter.updateVisuals();
}

bool ShipOrbit::correctionDue() {
    const NetRole* role = JexNetwork::currentRole();
    return role->bNetworkTick && role->networkTickCount % CORRECTION_TICKS == 0;
}

void ShipOrbit::serialize(Packet& packet, float& spinRate, float& angle, float& angleOffset,
                          float& radius) {
    for (float* value : {&spinRate, &angle, &angleOffset, &radius}) {
        packet.doHalf(*value);
        if (packet.isReading()) *value = finiteOrZero(*value);
    }
    // A turn of zero just wraps the received angle: 7.0 becomes about 0.717.
    if (packet.isReading()) angle = advance(angle, 0.0f, 0.0);
}
