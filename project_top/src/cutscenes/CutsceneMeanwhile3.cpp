/*
 * Hands the yolk site scene a 2, seven timed lines and 43.0, two seconds after the last line ends.
 * Each line ends before the next starts, as in 28 + 4 before 33.
 */
#include "cutscenes/CutsceneMeanwhile3.h"

#include "language/TextIds.h"

CutsceneMeanwhile3::CutsceneMeanwhile3()
    : CutsceneYolkSite(2,
                       {{2.0, TEXT_CUTSCENEMEANWHILE3X1, 3.0},
                        {6.0, TEXT_CUTSCENEMEANWHILE3X2, 3.0},
                        {20.0, TEXT_CUTSCENEMEANWHILE3X3, 3.0},
                        {24.0, TEXT_CUTSCENEMEANWHILE3X4, 3.0},
                        {28.0, TEXT_CUTSCENEMEANWHILE3X5, 4.0},
                        {33.0, TEXT_CUTSCENEMEANWHILE3X6, 4.0},
                        {38.0, TEXT_CUTSCENEMEANWHILE3X7, 3.0}},
                       43.0) {}
