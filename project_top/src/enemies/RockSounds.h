#pragma once

// The knocks of rock, one drawn at random for each: asteroids and comets
// sound alike.
inline const char* const kRockSounds[] = {"rock1", "rock2", "rock3", "rock4"};
