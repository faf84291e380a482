/*
 * Builds each motif from cairo paths and Canvas fills, painted back to front, so the order of the
 * calls decides what covers what. No motif calls another or keeps state. The holly and the
 * snowflake move the origin to their own centre between cairo_save and cairo_restore, while the
 * others work in the caller's coordinates. The calls ending in Keep leave the path in place for
 * the stroke after them; a plain fill or stroke uses it up before the next shape starts.
 */
#include "draw/Festive.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"

void Festive::snowCap(Canvas& c, double x0, double x1, double y, double thickness, unsigned seed) {
    cairo_t* cr = c.cr();
    SeededRandom random(seed);
    // A flat base along the line with rounded lumps on top.
    c.roundedRect(x0, y - thickness * 0.5, x1 - x0, thickness * 0.9, thickness * 0.45);
    // Each step is a share of the last lump's radius, so thickness must be above 0 for x to
    // advance. With x0 = 0, x1 = 100 and thickness 10 the centres run from 6 to below 96, with
    // radii from 4.5 to 8.
    for (double x = x0 + thickness * 0.6; x < x1 - thickness * 0.4;) {
        const double r = thickness * random.between(0.45, 0.8);
        c.circle(x, y - thickness * 0.35, r);
        x += r * random.between(1.1, 1.6);
    }
    // The outline goes first and the fill over it, so that only the outer
    // edge of the overlapping lumps keeps a line.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The winding rule keeps crossing lumps solid, where even-odd would leave holes. The stroke
    // must keep the path for the fill below.
    c.strokeKeep(Colour::bytes(150, 170, 205, 180), 1.2);
    // The highest lump can reach 0.35 + 0.8 = 1.15 thicknesses above y, just inside the gradient's
    // start at 1.2.
    c.fillLinear(0, y - thickness * 1.2, 0, y + thickness * 0.5,
                 {{0.0, snow()}, {0.6, snow()}, {1.0, Colour::bytes(190, 210, 235)}});
}

void Festive::hollySprig(Canvas& c, double x, double y, double scale) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_scale(cr, scale, scale);
    // side mirrors both the x values and the rotation, so one shape gives both leaves. Each tip,
    // 12.5 out, ends about 11 to its side and 6 below the centre.
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_rotate(cr, side * 0.5);
        // A leaf with three spikes on each edge, pointing outwards.
        std::vector<std::pair<double, double>> leaf;
        leaf.push_back({0, 0});
        // The upper edge has its points at x = 2, 5.6 and 9.2 and y = -2.2, -3.4 and -2.2.
        for (int i = 1; i <= 3; ++i) leaf.push_back({side * (i * 3.6 - 1.6), -3.4 + (i % 2) * 1.2});
        leaf.push_back({side * 12.5, 0});
        // The lower edge runs back from the tip to the stem; in the other order the outline would
        // cross itself.
        for (int i = 3; i >= 1; --i) leaf.push_back({side * (i * 3.6 - 1.6), 3.4 - (i % 2) * 1.2});
        c.polygon(leaf);
        c.fillLinearKeep(0, -4, 0, 4,
                         {{0.0, hollyGreen().lighter(0.3)}, {1.0, hollyGreen().darker(0.3)}});
        c.stroke(hollyGreen().darker(0.6), 0.8);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, side * 11, 0);
        c.stroke(hollyGreen().lighter(0.4).withAlpha(0.7), 0.6);
        cairo_restore(cr);
    }
    const double berries[3][2] = {{-2.2, 1.5}, {2.2, 1.5}, {0, -1.8}};
    // The berries come after the leaves to hide where the stems meet, and each is finished before
    // the next so that they overlap cleanly.
    for (const auto& b : berries) {
        c.circle(b[0], b[1], 2.6);
        c.fillRadialKeep(
            b[0] - 0.8, b[1] - 0.9, 3.0,
            {{0.0, berryRed().lighter(0.5)}, {0.5, berryRed()}, {1.0, berryRed().darker(0.4)}});
        c.stroke(berryRed().darker(0.6), 0.5);
    }
    cairo_restore(cr);
}

void Festive::candyStripes(Canvas& c, double x, double y, double w, double h, double period) {
    const double half = period / 2;
    // s is a stripe's lower left corner, and its top lies h farther right, a slant of 45 degrees.
    // Starting at x - h puts the first stripe's top at x, so the upper left corner is covered.
    // Nothing is clipped here, so stripes reach past both sides unless the caller has set a clip.
    // period must be above 0 or the loop won't end.
    for (double s = x - h; s < x + w + h; s += period) {
        c.polygon({{s, y + h}, {s + half, y + h}, {s + half + h, y}, {s + h, y}});
    }
    c.fill(berryRed());
}

void Festive::snowflake(Canvas& c, double cx, double cy, double radius, const Colour& colour,
                        double lineWidth) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Cairo transforms points as they are added, so each arm keeps its turn of 60 degrees after
    // the restore. All six are stroked as one path, so a translucent colour doesn't build up at
    // the centre.
    for (int arm = 0; arm < 6; ++arm) {
        cairo_save(cr);
        cairo_rotate(cr, arm * kPiDouble / 3);
        cairo_move_to(cr, 0, 0);
        cairo_line_to(cr, 0, -radius);
        for (double at : {0.45, 0.7}) {
            // With radius 10 the branches start 4.5 and 7 from the centre and end 8.35 and 9.1
            // along the arm, within its tip.
            const double branch = radius * (1.0 - at) * 0.7;
            cairo_move_to(cr, 0, -radius * at);
            cairo_line_to(cr, -branch * 0.8, -radius * at - branch);
            cairo_move_to(cr, 0, -radius * at);
            cairo_line_to(cr, branch * 0.8, -radius * at - branch);
        }
        cairo_restore(cr);
    }
    c.stroke(colour, lineWidth);
    cairo_restore(cr);
}

void Festive::bauble(Canvas& c, double cx, double cy, double radius, const Colour& colour) {
    // Loop and cap first, the ball over them.
    c.circle(cx, cy - radius * 1.25, radius * 0.22);
    // The fixed half unit keeps the loop visible on a tiny bauble.
    c.stroke(gold().darker(0.3), radius * 0.08 + 0.5);
    // The cap ends 0.82 radii above the centre, so the ball covers its lower edge.
    c.roundedRect(cx - radius * 0.3, cy - radius * 1.12, radius * 0.6, radius * 0.3, radius * 0.06);
    c.fillLinear(
        cx - radius * 0.3, 0, cx + radius * 0.3, 0,
        {{0.0, gold().darker(0.3)}, {0.5, gold().lighter(0.4)}, {1.0, gold().darker(0.3)}});
    c.circle(cx, cy, radius);
    c.fillRadialKeep(cx - radius * 0.35, cy - radius * 0.4, radius * 1.5,
                     {{0.0, colour.lighter(0.6)}, {0.35, colour}, {1.0, colour.darker(0.55)}});
    c.stroke(colour.darker(0.6), std::max(0.6, radius * 0.05));
    // A bright glint.
    c.ellipse(cx - radius * 0.38, cy - radius * 0.42, radius * 0.22, radius * 0.14);
    c.fill(Colour{1, 1, 1, 0.7});
}
