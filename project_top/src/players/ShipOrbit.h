#pragma once

class GameObject;
class Packet;

// The orbit law the orbiters share: an angle that turns at a spin rate and
// stays in [0, 2π), and a placement on a circle around the owner's ship.
class ShipOrbit {
public:
    // The server corrects the clients' angles on every network tick whose
    // count is a multiple of this.
    static constexpr int CORRECTION_TICKS = 100;

    // The angle turned by spinRate for dt seconds, brought into [0, 2π)
    // however far it went; a value that is not a finite number gives 0.
    static float advance(float angle, float spinRate, double dt);
    // The orbiter at angle a on the circle of the radius around its owner's
    // ship, turned to a + turn; without a ship it stays.
    static void place(GameObject& orbiter, float a, float radius, float turn);
    // Whether this frame is the current role's network tick for a correction.
    static bool correctionDue();
    // The orbit values of a state copy, each a 16-bit float: spin rate,
    // angle, angle offset, radius. Read values that are not finite numbers
    // become 0, and the angle is brought into [0, 2π).
    static void serialize(Packet& packet, float& spinRate, float& angle, float& angleOffset,
                          float& radius);
};
