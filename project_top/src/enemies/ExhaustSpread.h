#pragma once

// The spread of a thruster's puffs of smoke, π/256: rockets and scooters
// trail alike.
inline constexpr float kNarrowSpread = 0.012271847f;
