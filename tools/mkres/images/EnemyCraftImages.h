#pragma once

class ResourceSet;

// The chickens' small craft, each one skin centred on the craft:
// - rocket: the homing rocket, nose to the right (its flight turns it);
// - eggShip: the egg-laying ship, nose to the right, its egg tube 30 pixels
//   behind the centre;
// - bugle: the horn-shaped egg drone facing right, its egg body under its hit
//   circle (15 left of and 12 below the centre), the horn's mouth 48 right of
//   and 15 below the centre, its warning lamp 58 above.
class EnemyCraftImages {
public:
    static constexpr const char* kRocketPath = "gfx/rocket.tga";
    static constexpr const char* kEggShipPath = "gfx/eggship.tga";
    static constexpr const char* kBuglePath = "gfx/bugle.tga";

    static void add(ResourceSet& set);
};
