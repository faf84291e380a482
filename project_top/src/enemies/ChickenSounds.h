#pragma once

// A chicken's plucks when it is hit, one drawn at random for each: the
// chickens of the waves and the giant chickens pluck alike.
inline const char* const kPluckSounds[] = {"chickPluck1", "chickPluck2", "chickPluck3",
                                           "chickPluck4", "chickPluck5", "chickPluck6"};
