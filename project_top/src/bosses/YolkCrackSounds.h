#pragma once

// The yolk's cracks, one drawn at random for each: the mother hen and the
// yolk star crack alike.
inline const char* const kYolkCrackSounds[] = {"yolkCrack1", "yolkCrack2", "yolkCrack3",
                                               "yolkCrack4"};
