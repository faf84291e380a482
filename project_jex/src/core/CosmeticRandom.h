#pragma once

// The process's own randomness. It draws from the process-wide rand, never
// from the shared network sequence, so peers may see different sparks and
// hear different pitches, and drawing never disturbs the sequence that the
// game's shared decisions take. Decisions that the server takes alone and
// then sends (which items an enemy drops) and a connection's simulated losses
// and delays draw from it too.

// u in [0, 1): the low 16 bits of one rand call over 65536.
float cosmeticRandom();
