/*
 * Hands the yolk site scene a 1, six lines with start time, text and duration, and 39.0, two
 * seconds after the last line ends at 34 + 3.
 */
#include "cutscenes/CutsceneMeanwhile2.h"

#include "language/TextIds.h"

CutsceneMeanwhile2::CutsceneMeanwhile2()
    : CutsceneYolkSite(1,
                       {{2.0, TEXT_CUTSCENEMEANWHILE2X1, 3.0},
                        {6.0, TEXT_CUTSCENEMEANWHILE2X2, 3.0},
                        {20.0, TEXT_CUTSCENEMEANWHILE2X3, 4.0},
                        {25.0, TEXT_CUTSCENEMEANWHILE2X4, 4.0},
                        {30.0, TEXT_CUTSCENEMEANWHILE2X5, 3.0},
                        {34.0, TEXT_CUTSCENEMEANWHILE2X6, 3.0}},
                       39.0) {}
