/*
 * Fades light out through gradient stops that keep the hue and lower only the alpha. blob and band
 * each need one fill, while streak lays a slim bright shape over a wider coloured one. The methods
 * are independent and leave no state behind.
 */
#include "draw/Glow.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"

void Glow::blob(Canvas& c, double cx, double cy, double rx, double ry, const Colour& colour,
                double core) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // The gradient is stretched with the unit circle, so it reaches alpha 0 exactly on the
    // ellipse. Neither radius may be 0, since cairo rejects a scale that can't be inverted.
    cairo_scale(cr, rx, ry);
    c.circle(0, 0, 1);
    c.fillRadial(0, 0, 1,
                 {{0.0, Colour{1, 1, 1, colour.a}},
                  {core, colour.lighter(0.55)},
                  {(1.0 + core) / 2, colour.withAlpha(0.55 * colour.a)},
                  {1.0, colour.withAlpha(0.0)}});
    cairo_restore(cr);
}

void Glow::streak(Canvas& c, double tailX, double headX, double y, double halfHeight,
                  const Colour& colour) {
    cairo_t* cr = c.cr();
    // The centre of the round head: with headX 100 and halfHeight 8 it is 92, so the tip lands on
    // 100.
    const double neck = headX - halfHeight;
    auto outline = [&](double h) {
        cairo_new_path(cr);
        cairo_move_to(cr, tailX, y);
        cairo_curve_to(cr, (tailX + neck) / 2, y - h * 0.3, neck - h, y - h, neck, y - h);
        cairo_arc(cr, neck, y, h, -kPiDouble / 2, kPiDouble / 2);
        cairo_curve_to(cr, neck - h, y + h, (tailX + neck) / 2, y + h * 0.3, tailX, y);
        cairo_close_path(cr);
    };
    outline(halfHeight);
    c.fillLinear(tailX, 0, headX, 0,
                 {{0.0, colour.withAlpha(0.0)}, {0.6, colour.withAlpha(0.6)}, {1.0, colour}});
    // The inner shape shares that centre, so its tip stops at 92 + 3.6 = 95.6 and leaves a
    // coloured rim.
    outline(halfHeight * 0.45);
    c.fillLinear(
        tailX, 0, headX, 0,
        {{0.2, Colour{1, 1, 1, 0}}, {0.85, colour.lighter(0.7)}, {1.0, Colour{1, 1, 1, 1}}});
}

void Glow::band(Canvas& c, double top, double height, const Colour& colour, double core) {
    // The stops mirror each other about 0.5. A core of 0.2 gives 0, 0.23, 0.4, 0.5, 0.6, 0.77 and
    // 1; a core of 0 makes the inner two meet at 0.5, without white.
    const double edge = core / 2, a = colour.a;
    Canvas::Stops stops = {{0.0, colour.withAlpha(0.0)},
                           {0.28 - edge / 2, colour.withAlpha(0.55 * a)},
                           {0.5 - edge, colour.lighter(0.5)}};
    if (core > 0.0) stops.push_back({0.5, Colour{1, 1, 1, a}});
    stops.insert(stops.end(), {{0.5 + edge, colour.lighter(0.5)},
                               {0.72 + edge / 2, colour.withAlpha(0.55 * a)},
                               {1.0, colour.withAlpha(0.0)}});
    cairo_rectangle(c.cr(), 0, top, c.width(), height);
    c.fillLinear(0, top, 0, top + height, stops);
}
