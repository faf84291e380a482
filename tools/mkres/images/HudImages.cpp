/*
 * Paints the panels of the in-game display into one 256 x 128 texture and gives each its skin
 * rectangle. add() stacks the cells from the top down, then opens a cell, lets one draw function
 * paint it in coordinates counted from that cell's corner, and closes it before the next. The
 * score and counter panels share one plate shape whose plain sides lie on the screen's edges. The
 * skin rectangles and the drawing cells are given separately, so a change of layout has to reach
 * both.
 */
#include "images/HudImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kWidth = 256;
constexpr int kScoreHeight = 32;
constexpr int kCounterHeight = 28;
// The heat bar is centred 172 pixels from the screen's side, 14 below its top.
constexpr double kHeatCentre = 172;
// With a bar 10 high, a top of 9 puts its middle at 9 + 5 = 14; change it together with
// kHeatHeight to keep that middle.
constexpr double kHeatTop = 9;
constexpr int kHeatWidth = 120;
constexpr int kHeatHeight = 10;
constexpr int kTagHeight = 24;
// The part of a counter panel beyond the screen's side.
constexpr double kOffScreen = 66;

const Colour kPlate = Colour::bytes(12, 20, 48, 200);
const Colour kIcon = Colour::bytes(235, 240, 250);

enum class Icon { Ship, Missile, Power, Food };

// Takes (x, y) as the icon's middle and reaches about 8 pixels above and below it, which fits the
// 28 rows of a counter panel.
void drawIcon(Canvas& c, Icon icon, double x, double y) {
    cairo_t* cr = c.cr();
    switch (icon) {
        case Icon::Ship:
            c.polygon({{x, y - 7}, {x + 7, y + 6}, {x, y + 3}, {x - 7, y + 6}});
            c.fillKeep(kIcon);
            c.stroke(Colour::bytes(60, 120, 220), 1.0);
            break;
        case Icon::Missile:
            // The shape is given upright about the origin and then turned, which carries its nose
            // from (0, -8) to about (5.7, -5.7), up and to the right. Without the restore,
            // everything drawn later in the cell would be turned too.
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, kPiDouble / 4);
            c.polygon({{0, -8}, {2.5, -4}, {2.5, 4}, {5, 7}, {-5, 7}, {-2.5, 4}, {-2.5, -4}});
            c.fill(kIcon);
            cairo_restore(cr);
            break;
        case Icon::Power:
            c.polygon({{x + 2, y - 8},
                       {x - 5, y + 1},
                       {x, y + 1},
                       {x - 2, y + 8},
                       {x + 5, y - 1},
                       {x, y - 1}});
            c.fill(Colour::bytes(255, 220, 80));
            break;
        case Icon::Food:
            c.ellipse(x + 2, y - 2, 5.5, 4.5);
            c.fill(Colour::bytes(210, 130, 60));
            cairo_move_to(cr, x - 1, y + 1);
            cairo_line_to(cr, x - 6, y + 6);
            c.stroke(kIcon, 2.2);
            break;
    }
}

// A plate with the screen's edges on two sides: only the corner away from
// them is rounded, and only the two inner edges carry the rim.
void cornerPlate(Canvas& c, double w, double h, bool bRoundRight, bool bFromTop) {
    cairo_t* cr = c.cr();
    const double r = 10;
    // The rim is 2 wide, so its centre line is set 1.5 in from the inner edges and stays wholly
    // inside the cell. The sides on the screen's edges get no inset, so no gap shows there. The
    // score panel, 256 by 30, spans x 0 to 254.5 and y 0 to 28.5.
    const double x0 = bRoundRight ? 0 : 1.5, x1 = bRoundRight ? w - 1.5 : w;
    const double y0 = bFromTop ? 0 : 1.5, y1 = bFromTop ? h - 1.5 : h;
    // Runs from one screen edge round the rounded corner to the other. With bClose it goes on
    // through the corner where the two screen edges meet, which gives the area to fill; without it
    // the path stays open, so the stroke leaves those two sides bare.
    auto outline = [&](bool bClose) {
        cairo_new_path(cr);
        if (bRoundRight) {
            const double cornerY = bFromTop ? y1 - r : y0 + r;
            cairo_move_to(cr, x0, bFromTop ? y1 : y0);
            cairo_line_to(cr, x1 - r, bFromTop ? y1 : y0);
            // Angles grow clockwise on the screen because y points down. The wrong one of the two
            // arc calls would go three quarters of the way round instead of one quarter.
            if (bFromTop)
                cairo_arc_negative(cr, x1 - r, cornerY, r, kPiDouble / 2, 0);
            else
                cairo_arc(cr, x1 - r, cornerY, r, -kPiDouble / 2, 0);
            cairo_line_to(cr, x1, bFromTop ? y0 : y1);
        } else {
            const double cornerY = bFromTop ? y1 - r : y0 + r;
            cairo_move_to(cr, x1, bFromTop ? y1 : y0);
            cairo_line_to(cr, x0 + r, bFromTop ? y1 : y0);
            // Here the path runs leftwards, so each case turns the opposite way from its
            // counterpart above.
            if (bFromTop)
                cairo_arc(cr, x0 + r, cornerY, r, kPiDouble / 2, kPiDouble);
            else
                cairo_arc_negative(cr, x0 + r, cornerY, r, -kPiDouble / 2, -kPiDouble);
            cairo_line_to(cr, x0, bFromTop ? y0 : y1);
        }
        if (bClose) {
            cairo_line_to(cr, bRoundRight ? 0 : w, bFromTop ? 0 : h);
            cairo_close_path(cr);
        }
    };
    outline(true);
    c.fillLinear(0, 0, 0, h, {{0.0, kPlate.lighter(0.12)}, {1.0, kPlate}});
    outline(false);
    c.stroke(Festive::gold(), 2.0);
}

void drawScorePanel(Canvas& c) {
    // Two rows less than the cell, so the plate ends clear of the counter panel stored right
    // below.
    cornerPlate(c, kWidth, kScoreHeight - 2, true, true);
    Festive::hollySprig(c, kWidth - 16, kScoreHeight - 14, 0.7);
    // The heat bar's slot and a small flame beside it.
    c.roundedRect(kHeatCentre - kHeatWidth / 2.0 - 2, kHeatTop - 2, kHeatWidth + 4, kHeatHeight + 4,
                  6);
    // The slot is 2 pixels larger than the bar on every side: the bar covers x 112 to 232 and y 9
    // to 19, the slot x 110 to 234 and y 7 to 21.
    c.fillKeep(Colour::bytes(0, 0, 0, 200));
    c.stroke(Colour::bytes(150, 170, 210, 200), 1.0);
    const double fx = kHeatCentre - kHeatWidth / 2.0 - 11, fy = kHeatTop + kHeatHeight / 2.0;
    cairo_t* cr = c.cr();
    cairo_move_to(cr, fx, fy + 6);
    // Two mirrored curves, up to the tip at fy - 8 and back down to the start, so the outline
    // closes itself.
    cairo_curve_to(cr, fx - 6, fy + 2, fx - 2, fy - 3, fx, fy - 8);
    cairo_curve_to(cr, fx + 2, fy - 3, fx + 6, fy + 2, fx, fy + 6);
    c.fill(Colour::bytes(255, 140, 40));
}

// Counters stand at 96, 136, 176 and 216 pixels from the first player's
// panel's left edge, and 205, 165, 125 and 85 from the second's right edge;
// each icon sits just before its number.
void drawCounterPanel(Canvas& c, bool bFirst) {
    cornerPlate(c, kWidth, kCounterHeight, bFirst, false);
    const Icon icons[] = {Icon::Ship, Icon::Missile, Icon::Power, Icon::Food};
    for (int i = 0; i < 4; ++i) {
        // The second panel's numbers start at 256 - 205 = 51 and go on to 91, 131 and 171, so its
        // icons keep the same order from left to right instead of being mirrored.
        const double number = bFirst ? 96 + 40 * i : kWidth - 205 + 40 * i;
        drawIcon(c, icons[i], number - 10, kCounterHeight / 2.0 + 1);
    }
    // Snow on the panel's top, on the screen.
    const double from = bFirst ? kOffScreen : 10, to = bFirst ? kWidth - 12 : kWidth - kOffScreen;
    Festive::snowCap(c, from, to, 4.0, 3.0, bFirst ? 21 : 22);
}

void drawHeatFill(Canvas& c) {
    c.roundedRect(0, 0, kHeatWidth, kHeatHeight, kHeatHeight / 2.0);
    c.fillLinear(0, 0, kHeatWidth, 0,
                 {{0.0, Colour::bytes(255, 230, 90)},
                  {0.6, Colour::bytes(255, 140, 30)},
                  {1.0, Colour::bytes(230, 30, 20)}});
    // A faint white gloss over rows 1 to 5, painted last so that it lightens the gradient.
    c.roundedRect(1, 1, kHeatWidth - 2, kHeatHeight / 2.0 - 1, 3);
    c.fill(Colour{1, 1, 1, 0.35});
}

// The bonus tag: light grey so that the bonus colour shows through, its
// right end cut like a label.
void drawTag(Canvas& c) {
    // One row stays free above and below for the outline. With 22 rows between, the tip lies at
    // (254, 12), level with the hole.
    const double h = kTagHeight - 2;
    c.polygon(
        {{0, 1}, {kWidth - 14, 1}, {kWidth - 2, 1 + h / 2}, {kWidth - 14, 1 + h}, {0, 1 + h}});
    c.fillLinearKeep(
        0, 0, kWidth, 0,
        {{0.0, Colour::bytes(255, 255, 255, 140)}, {1.0, Colour::bytes(255, 255, 255, 230)}});
    c.stroke(Colour::bytes(255, 255, 255), 1.2);
    c.circle(kWidth - 12, 1 + h / 2, 2.5);
    c.fill(Colour::bytes(40, 40, 40, 160));
}

}  // namespace

void HudImages::add(ResourceSet& set) {
    Canvas canvas(kWidth, 128);
    SkinIni skins;
    // The tops come to 32, 60, 88 and 100, and the tag ends at row 124 of 128, so the panels can
    // grow by only 4 rows in all before the canvas must grow too.
    const int counterTop = kScoreHeight, secondTop = counterTop + kCounterHeight;
    const int heatTop = secondTop + kCounterHeight, tagTop = heatTop + kHeatHeight + 2;
    // The order of these calls sets the skin numbers that the header lists.
    skins.add({0, 0, kWidth, kScoreHeight});
    skins.add({0, counterTop, kWidth, kCounterHeight});
    skins.add({0, secondTop, kWidth, kCounterHeight});
    skins.add({0, heatTop, kHeatWidth, kHeatHeight});
    skins.add({0, tagTop, kWidth, kTagHeight});
    canvas.beginCell(0, 0, kWidth, kScoreHeight);
    drawScorePanel(canvas);
    canvas.endCell();
    canvas.beginCell(0, counterTop, kWidth, kCounterHeight);
    drawCounterPanel(canvas, true);
    canvas.endCell();
    canvas.beginCell(0, secondTop, kWidth, kCounterHeight);
    drawCounterPanel(canvas, false);
    canvas.endCell();
    canvas.beginCell(0, heatTop, kHeatWidth, kHeatHeight);
    drawHeatFill(canvas);
    canvas.endCell();
    canvas.beginCell(0, tagTop, kWidth, kTagHeight);
    drawTag(canvas);
    canvas.endCell();
    set.addTexture(kHudPath, canvas.image(), skins);
}
