/*
 * Draws the separate parts of a chicken onto a Canvas, each placed and sized by its arguments so
 * that figures of different scale can share them. Nothing is remembered between calls except what
 * stays in the Cairo context. Two methods work on the current path: eggPath() adds an outline
 * without painting it, and shade() paints whatever outline the caller has left there. The others
 * build and paint their own shapes, from back to front. Many line widths have a lower limit, so
 * that outlines still show on small figures.
 */
#include "images/ChickenParts.h"

#include <cmath>

#include "draw/Festive.h"

// Needs a path already in place, and the final stroke uses it up. The light sits up and to the
// left by about 0.53 of the radius; the gradient's 1.6 radii therefore reach just past the far
// edge of a circle (1.53), where it is darkest.
void ChickenParts::shade(Canvas& c, const Colour& colour, double cx, double cy, double radius,
                         double lineWidth) {
    c.fillRadialKeep(cx - radius * 0.35, cy - radius * 0.4, radius * 1.6,
                     {{0.0, colour.lighter(0.45)}, {0.45, colour}, {1.0, colour.darker(0.35)}});
    c.stroke(outline(), lineWidth);
}

// Only adds to the path, leaving the caller to fill or stroke it. The restore at the end undoes
// the shift and mirroring but not the path, since Cairo stores points already transformed.
void ChickenParts::eggPath(Canvas& c, double cx, double cy, double rx, double ry,
                           bool bBroadRight) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    if (!bBroadRight) cairo_scale(cr, -1, 1);
    // The broad end is a half ellipse; the narrow end a flatter curve that
    // ends in a rounder tip than a lemon's.
    cairo_new_sub_path(cr);
    cairo_move_to(cr, 0, -ry);
    cairo_curve_to(cr, rx * 0.55, -ry, rx, -ry * 0.55, rx, 0);
    cairo_curve_to(cr, rx, ry * 0.55, rx * 0.55, ry, 0, ry);
    cairo_curve_to(cr, -rx * 0.6, ry, -rx, ry * 0.45, -rx, 0);
    cairo_curve_to(cr, -rx, -ry * 0.45, -rx * 0.6, -ry, 0, -ry);
    cairo_close_path(cr);
    cairo_restore(cr);
}

// lookX and lookY are shares of r: with r = 6 and lookX = 0.3 the pupil moves 1.8 to the right.
// The pupil's radius is half of r, so a look longer than 0.5 pushes it over the rim.
void ChickenParts::eye(Canvas& c, double cx, double cy, double r, double lookX, double lookY) {
    c.circle(cx, cy, r);
    c.fillKeep(Colour::bytes(255, 255, 255));
    c.stroke(outline(), std::max(0.8, r * 0.18));
    c.circle(cx + lookX * r, cy + lookY * r, r * 0.5);
    c.fill(Colour::bytes(20, 16, 30));
    c.circle(cx + lookX * r - r * 0.2, cy + lookY * r - r * 0.22, r * 0.18);
    c.fill(Colour::bytes(255, 255, 255));
}

// Paints a full white disc first, so it can be laid over an open eye of the same place and size
// and hide its pupil.
void ChickenParts::closedEye(Canvas& c, double cx, double cy, double r) {
    cairo_t* cr = c.cr();
    c.circle(cx, cy, r);
    c.fillKeep(Colour::bytes(255, 255, 255));
    c.stroke(outline(), std::max(0.8, r * 0.18));
    cairo_move_to(cr, cx - r * 0.75, cy - r * 0.05);
    cairo_curve_to(cr, cx - r * 0.4, cy + r * 0.55, cx + r * 0.4, cy + r * 0.55, cx + r * 0.75,
                   cy - r * 0.05);
    c.stroke(outline(), std::max(0.9, r * 0.24));
}

// A chevron whose point faces right for bLeft and left otherwise. It has no white disc, so
// whatever lies beneath shows through.
void ChickenParts::squeezedEye(Canvas& c, double cx, double cy, double r, bool bLeft) {
    cairo_t* cr = c.cr();
    const double s = bLeft ? 1.0 : -1.0;
    cairo_move_to(cr, cx - s * r * 0.7, cy - r * 0.6);
    cairo_line_to(cr, cx + s * r * 0.6, cy);
    cairo_line_to(cr, cx - s * r * 0.7, cy + r * 0.6);
    c.stroke(outline(), std::max(1.0, r * 0.3));
}

void ChickenParts::beak(Canvas& c, double cx, double cy, double w, double h, double open) {
    cairo_t* cr = c.cr();
    // How far the halves part. With h = 10 and open = 1 the gap is 5: the lower tip drops to cy +
    // 10 and the upper one rises to cy - 6.5. At 0 both halves meet along cy.
    const double gap = h * 0.5 * open;
    // Lower half first, so the upper half lies over it.
    c.polygon({{cx - w / 2, cy + gap * 0.3}, {cx + w / 2, cy + gap * 0.3}, {cx, cy + h / 2 + gap}});
    c.fillKeep(beakOrange().darker(0.2));
    c.stroke(outline(), std::max(0.7, w * 0.08));
    if (open > 0.05) {
        c.polygon({{cx - w * 0.38, cy}, {cx + w * 0.38, cy}, {cx, cy + gap * 0.9}});
        c.fill(Colour::bytes(120, 20, 30));
    }
    c.polygon({{cx - w / 2, cy}, {cx + w / 2, cy}, {cx, cy - h / 2 - gap * 0.3}});
    c.fillLinearKeep(0, cy - h / 2, 0, cy,
                     {{0.0, beakOrange().lighter(0.35)}, {1.0, beakOrange()}});
    c.stroke(outline(), std::max(0.7, w * 0.08));
    cairo_new_path(cr);
}

void ChickenParts::comb(Canvas& c, double cx, double bottomY, double size) {
    const double r = size * 0.3;
    c.circle(cx - size * 0.42, bottomY - r * 0.9, r * 0.85);
    c.circle(cx, bottomY - r * 1.4, r);
    c.circle(cx + size * 0.42, bottomY - r * 0.9, r * 0.85);
    c.ellipse(cx, bottomY - r * 0.4, size * 0.6, r * 0.7);
    // The lobes overlap within one path; the winding rule fills the overlaps, where even-odd could
    // leave holes. The rule stays set on the context afterwards.
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
    // Stroked before filling, so the fill covers the lines inside the comb and only the outer
    // contour remains.
    c.strokeKeep(outline(), std::max(0.8, size * 0.08));
    c.fillLinear(0, bottomY - size, 0, bottomY,
                 {{0.0, combRed().lighter(0.3)}, {1.0, combRed().darker(0.15)}});
}

void ChickenParts::wattle(Canvas& c, double cx, double topY, double size) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx - size * 0.35, topY);
    // The curve hangs to about 0.675 of size, not the 0.9 of its control points.
    cairo_curve_to(cr, cx - size * 0.6, topY + size * 0.9, cx + size * 0.6, topY + size * 0.9,
                   cx + size * 0.35, topY);
    cairo_close_path(cr);
    c.fillKeep(combRed());
    c.stroke(outline(), std::max(0.6, size * 0.1));
}

void ChickenParts::foot(Canvas& c, double x, double y, double size, const Colour& colour) {
    cairo_t* cr = c.cr();
    // All toes get their dark pass before any gets its colour, so no outline crosses a
    // neighbouring toe. Size 10 gives 2.4 of colour over 4.2 of outline, a border of 0.9 on each
    // side.
    for (int pass = 0; pass < 2; ++pass) {
        for (double a : {-0.55, 0.0, 0.55}) {
            cairo_move_to(cr, x, y);
            cairo_line_to(cr, x + std::sin(a) * size, y + std::cos(a) * size * 0.8);
        }
        c.stroke(pass == 0 ? outline() : colour, size * (pass == 0 ? 0.42 : 0.24));
    }
}

void ChickenParts::santaHat(Canvas& c, double cx, double brimY, double width, double tilt) {
    cairo_t* cr = c.cr();
    const double h = width * 0.85;
    const Colour red = Festive::berryRed();
    // The sign of tilt picks the side the tip falls to: width 20 and tilt 1 put it 11 to the right
    // and 12.75 above the brim line. The fur band and bobble come later, to cover the cone's lower
    // edge and tip.
    const double tipX = cx + tilt * width * 0.55, tipY = brimY - h * 0.75;
    cairo_move_to(cr, cx - width * 0.45, brimY);
    cairo_curve_to(cr, cx - width * 0.35, brimY - h * 0.7, cx, brimY - h, tipX, tipY);
    cairo_curve_to(cr, cx + width * 0.1, brimY - h * 0.6, cx + width * 0.4, brimY - h * 0.5,
                   cx + width * 0.45, brimY);
    cairo_close_path(cr);
    c.fillLinearKeep(cx - width / 2, 0, cx + width / 2, 0,
                     {{0.0, red.lighter(0.25)}, {1.0, red.darker(0.3)}});
    c.stroke(outline(), std::max(0.8, width * 0.05));
    c.roundedRect(cx - width * 0.52, brimY - width * 0.13, width * 1.04, width * 0.26,
                  width * 0.13);
    c.fillKeep(Festive::snow());
    c.stroke(Colour::bytes(150, 160, 190), std::max(0.6, width * 0.03));
    c.circle(tipX, tipY, width * 0.13);
    c.fillKeep(Festive::snow());
    c.stroke(Colour::bytes(150, 160, 190), std::max(0.6, width * 0.03));
}
