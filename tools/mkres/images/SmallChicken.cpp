/*
 * Paints one round chicken in a chosen look by laying its parts over one another from back to
 * front: feet, comb, ball, belly, face, scarf and hat. That order hides the joins, since a part
 * covers what was painted before it. Places are offsets from the shared body and eye constants, so
 * moving one of those carries the parts built on it along.
 */
#include "images/SmallChicken.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Festive.h"
#include "images/ChickenParts.h"

void SmallChicken::draw(Canvas& c, const Look& look) {
    const Colour legs = ChickenParts::beakOrange();
    ChickenParts::foot(c, kBodyX - 6, kBodyY + 15, 6, legs);
    ChickenParts::foot(c, kBodyX + 6, kBodyY + 15, 6, legs);
    // The santa hat, crown and cap sit where the comb would be, so it is left out for them. It
    // starts 3 px inside the ball and is painted first, so the body covers its root.
    if (look.hat == Hat::none || look.hat == Hat::beanie)
        ChickenParts::comb(c, kBodyX, kBodyY - kBodyRadius + 3, 12);
    // Body: a round ball with a lighter belly and a tuft on the crown.
    c.ellipse(kBodyX, kBodyY, kBodyRadius, kBodyRadius * 0.97);
    ChickenParts::shade(c, look.feathers, kBodyX, kBodyY, kBodyRadius, 1.6);
    c.ellipse(kBodyX, kBodyY + 8, 10, 7.5);
    // The alpha of 0.7 lets the shading of the ball show through the belly patch.
    c.fill(look.feathers.lighter(0.45).withAlpha(0.7));
    drawEyes(c, look.eyes);
    ChickenParts::beak(c, kBodyX, kBodyY + 1.5, 8, 7, look.eyes == Eyes::scared ? 0.8 : 0.0);
    ChickenParts::wattle(c, kBodyX + 1.5, kBodyY + 5.5, 4);
    if (look.bScarf) drawScarf(c, look.trim);
    drawHat(c, look);
}

void SmallChicken::drawShutEyes(Canvas& c) {
    ChickenParts::closedEye(c, kBodyX - kEyeDx, kEyeY, kEyeRadius);
    ChickenParts::closedEye(c, kBodyX + kEyeDx, kEyeY, kEyeRadius);
}

// The sideways offsets change sign between the two eyes, which keeps the gaze symmetrical about
// the beak.
void SmallChicken::drawEyes(Canvas& c, Eyes eyes) {
    const double lx = kBodyX - kEyeDx, rx = kBodyX + kEyeDx;
    switch (eyes) {
        case Eyes::shut:
            drawShutEyes(c);
            break;
        case Eyes::scared:
            // Scared eyes are half a pixel larger. At radius 5.5 with centres 11.2 px apart they
            // still leave a gap of 0.2 px, so there is no room to grow them further.
            ChickenParts::eye(c, lx, kEyeY, kEyeRadius + 0.5, -0.2, -0.25);
            ChickenParts::eye(c, rx, kEyeY, kEyeRadius + 0.5, 0.2, -0.25);
            break;
        case Eyes::angry: {
            ChickenParts::eye(c, lx, kEyeY, kEyeRadius, 0.1, 0.2);
            ChickenParts::eye(c, rx, kEyeY, kEyeRadius, -0.1, 0.2);
            cairo_t* cr = c.cr();
            // The brows drop 3 px from their outer to their inner ends, which makes the frown.
            // They follow the eyes because they cross their upper edges.
            cairo_move_to(cr, lx - 5, kEyeY - 7);
            cairo_line_to(cr, lx + 4, kEyeY - 4);
            cairo_move_to(cr, rx + 5, kEyeY - 7);
            cairo_line_to(cr, rx - 4, kEyeY - 4);
            c.stroke(ChickenParts::outline(), 2.2);
            break;
        }
        case Eyes::open:
            ChickenParts::eye(c, lx, kEyeY, kEyeRadius);
            ChickenParts::eye(c, rx, kEyeY, kEyeRadius);
            break;
    }
}

// The band sags under the beak: its upper edge runs from y 45 at the sides to 49.5 in the middle,
// its lower edge from 50 to 54.5.
void SmallChicken::drawScarf(Canvas& c, const Colour& colour) {
    cairo_t* cr = c.cr();
    const double y = kBodyY + 9;
    cairo_move_to(cr, kBodyX - 14, y - 3);
    cairo_curve_to(cr, kBodyX - 6, y + 3, kBodyX + 6, y + 3, kBodyX + 14, y - 3);
    cairo_line_to(cr, kBodyX + 15, y + 2);
    cairo_curve_to(cr, kBodyX + 6, y + 8, kBodyX - 6, y + 8, kBodyX - 15, y + 2);
    cairo_close_path(cr);
    // The hanging end joins the band's path, so one fill and one outline serve both. It reaches y
    // 61, close to the cell's bottom at 64.
    c.roundedRect(kBodyX + 5, y + 2, 5, 11, 2);
    c.fillKeep(colour);
    c.stroke(ChickenParts::outline(), 1.0);
    for (double x : {kBodyX - 8, kBodyX, kBodyX + 8}) {
        cairo_move_to(cr, x - 1.5, y);
        cairo_line_to(cr, x + 1.5, y + 5);
    }
    c.stroke(Festive::snow().withAlpha(0.8), 1.4);
}

void SmallChicken::drawHat(Canvas& c, const Look& look) {
    cairo_t* cr = c.cr();
    const double top = kBodyY - kBodyRadius;
    switch (look.hat) {
        case Hat::none:
            break;
        case Hat::santa:
            ChickenParts::santaHat(c, kBodyX + 1, top + 6, 22, 1.0);
            break;
        case Hat::beanie: {
            // A knitted cap pushed back behind the comb, with a bobble.
            cairo_new_sub_path(cr);
            // Angles grow clockwise on the screen, so this arc runs over the top of the head. Its
            // flat closing edge lies at about y 28.3, and the brim painted next, from 24.5 to 30,
            // hides it.
            cairo_arc(cr, kBodyX, top + 9, 14, kPiDouble * 1.05, kPiDouble * 1.95);
            cairo_close_path(cr);
            c.fillKeep(look.trim);
            c.stroke(ChickenParts::outline(), 1.2);
            c.roundedRect(kBodyX - 14.5, top + 3, 29, 5.5, 2.5);
            c.fillKeep(look.trim.lighter(0.5));
            c.stroke(ChickenParts::outline(), 1.0);
            c.circle(kBodyX, top - 5.5, 3.6);
            c.fillKeep(look.trim.lighter(0.6));
            c.stroke(ChickenParts::outline(), 1.0);
            break;
        }
        case Hat::crown:
            c.polygon({{kBodyX - 11, top + 5},
                       {kBodyX - 12, top - 7},
                       {kBodyX - 6, top - 1},
                       {kBodyX, top - 10},
                       {kBodyX + 6, top - 1},
                       {kBodyX + 12, top - 7},
                       {kBodyX + 11, top + 5}});
            // The gradient spans the crown's exact height, from the middle point down to the base,
            // so the tips are palest.
            c.fillLinearKeep(0, top - 10, 0, top + 5,
                             {{0.0, Festive::gold().lighter(0.5)}, {1.0, Festive::gold()}});
            c.stroke(Festive::gold().darker(0.55), 1.2);
            c.circle(kBodyX, top + 1, 2.2);
            c.fill(Festive::berryRed());
            break;
        case Hat::cap:
            // A pilot's cap with its peak just above the eyes.
            c.ellipse(kBodyX, top + 1, 13, 6.5);
            c.fillKeep(look.trim);
            c.stroke(ChickenParts::outline(), 1.2);
            c.ellipse(kBodyX, top + 6, 11, 2.4);
            c.fillKeep(look.trim.darker(0.5));
            c.stroke(ChickenParts::outline(), 1.0);
            c.star(kBodyX, top, 3.2, 1.4, 5);
            c.fill(Festive::gold());
            break;
    }
}
