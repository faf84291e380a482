/*
 * Draws soft and irregular round shapes, either as gradient-filled circles or as a bare path. An
 * outline takes two steps: Wobble::random fixes its shape once, then wobblyPath samples
 * Wobble::factor round the circle and leaves filling or stroking to the caller.
 */
#include "draw/SoftShapes.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"

SoftShapes::Wobble SoftShapes::Wobble::random(SeededRandom& random, int count, double roughness) {
    Wobble wobble;
    for (int k = 0; k < count; ++k) {
        // With roughness 0.2 the first amplitude lies between 0.08 and 0.2, the third between
        // about 0.036 and 0.091. Changing the order of the draws would change the shape that a
        // seed gives.
        wobble.amplitudes.push_back(roughness * random.between(0.4, 1.0) / (1.0 + 0.6 * k));
        wobble.phases.push_back(random.between(0.0, 2 * kPiDouble));
    }
    return wobble;
}

double SoftShapes::Wobble::factor(double angle) const {
    double f = 1.0;
    // Harmonics start at 2 because the first would mostly shift the shape sideways. Whole
    // multiples of the angle make the ends meet.
    for (size_t k = 0; k < amplitudes.size(); ++k)
        f += amplitudes[k] * std::cos(double(k + 2) * angle + phases[k]);
    return f;
}

void SoftShapes::glow(Canvas& c, double cx, double cy, double radius, const Colour& colour,
                      double hardness) {
    c.circle(cx, cy, radius);
    // A hardness of 0.5 puts the fading stops at 0.675, 0.85 and 1.
    c.fillRadial(cx, cy, radius,
                 {{0.0, colour},
                  {hardness, colour},
                  {hardness + (1.0 - hardness) * 0.35, colour.withAlpha(colour.a * 0.45)},
                  {hardness + (1.0 - hardness) * 0.7, colour.withAlpha(colour.a * 0.12)},
                  {1.0, colour.withAlpha(0.0)}});
}

void SoftShapes::wobblyPath(Canvas& c, double cx, double cy, double radius, const Wobble& wobble,
                            double rotation, int steps) {
    cairo_t* cr = c.cr();
    // A new sub-path keeps earlier outlines and avoids a line joining them to this one.
    cairo_new_sub_path(cr);
    for (int i = 0; i < steps; ++i) {
        const double angle = 2 * kPiDouble * i / steps;
        const double r = radius * wobble.factor(angle);
        // rotation moves the point but not the factor's angle, so the shape turns without
        // changing.
        cairo_line_to(cr, cx + r * std::cos(angle + rotation), cy + r * std::sin(angle + rotation));
    }
    cairo_close_path(cr);
}

void SoftShapes::litSphere(Canvas& c, double cx, double cy, double radius, const Colour& colour) {
    c.circle(cx, cy, radius);
    c.fillRadial(cx - radius * 0.35, cy - radius * 0.4, radius * 1.45,
                 {{0.0, colour.lighter(0.55)},
                  {0.35, colour},
                  {0.8, colour.darker(0.45)},
                  {1.0, colour.darker(0.7)}});
}
