#pragma once

#include <vector>

#include "draw/Colour.h"

class Canvas;
class SeededRandom;

// Shapes that the effect and space pictures share: soft glows that fade to
// nothing, irregular round outlines for rocks, puffs and splashes, and a
// sphere lit from the upper left.
class SoftShapes {
public:
    // The wobble of an irregular outline: radius factor 1 + sum of
    // amplitude x cos(k x angle + phase) over harmonics k = 2, 3, ...
    struct Wobble {
        std::vector<double> amplitudes;
        std::vector<double> phases;

        // count harmonics with amplitudes up to roughness, falling with k.
        static Wobble random(SeededRandom& random, int count, double roughness);
        double factor(double angle) const;
    };

    // A disc of colour whose alpha falls from the centre to 0 at radius;
    // hardness (0 to 1) keeps the core at full strength that far out.
    static void glow(Canvas& c, double cx, double cy, double radius, const Colour& colour,
                     double hardness = 0.0);
    // The irregular outline as the current path, turned by rotation.
    static void wobblyPath(Canvas& c, double cx, double cy, double radius, const Wobble& wobble,
                           double rotation = 0.0, int steps = 72);
    // A ball shaded from a highlight at its upper left to a dark rim.
    static void litSphere(Canvas& c, double cx, double cy, double radius, const Colour& colour);
};
