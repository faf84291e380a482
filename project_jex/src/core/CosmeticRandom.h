#pragma once

// The process's own randomness. It draws from the process-wide rand, never
// from the shared network sequence, so peers may see different sparks and
// hear different pitches, and drawing never disturbs the sequence that the
// game's shared decisions take. Decisions that the server takes alone and
// then sends (which items an enemy drops) and a connection's simulated losses
// and delays draw from it too. Each draw below takes exactly one rand call.

// u in [0, 1): the low 16 bits of one rand call over 65536.
float cosmeticRandom();
// One of count choices, 0 to count - 1: one rand call modulo count, which
// must be positive.
int cosmeticPick(int count);
// 1 or -1 as one rand call is odd or even.
float cosmeticSign();
