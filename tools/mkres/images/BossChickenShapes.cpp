/*
 * Supplies the geometry the boss's sprites share: the mapping between a texture cell and the
 * boss's coordinates, the body outline, the wing and the leg. placed stores an offset in a skin
 * and enter applies the opposite shift, so a change to one needs the same change in the other. The
 * body functions only add to the current path and leave painting or clipping to the caller, while
 * wing and leg paint.
 */
#include "images/BossChickenShapes.h"

#include <cmath>

#include "core/MathConstants.h"
#include "images/ChickenParts.h"

SkinRect BossChickenShapes::placed(int left, int top, int w, int h, double x, double y) {
    return {left, top, w, h, int(std::lround(x)), int(std::lround(y))};
}

void BossChickenShapes::enter(Canvas& c, const SkinRect& skin, double spriteY) {
    c.beginCell(skin.left, skin.top, skin.width, skin.height);
    // A 144 x 128 skin with offset (0, 28) shifts by (72, 36), so the body's centre at y = 28
    // falls on the cell's middle row, 64.
    cairo_translate(c.cr(), skin.width / 2.0 - skin.originAdjustX,
                    skin.height / 2.0 - skin.originAdjustY - spriteY);
}

void BossChickenShapes::bodyPath(Canvas& c, double grow) {
    c.ellipse(0, kBodyY, kBodyRx + grow, kBodyRy + grow);
}

void BossChickenShapes::bodyBelow(Canvas& c, double grow, double top) {
    cairo_t* cr = c.cr();
    const double rx = kBodyRx + grow, ry = kBodyRy + grow;
    const double dy = (top - kBodyY) / ry;
    // The clamp keeps asin defined: a top above the ellipse gives the whole outline. For grow 6
    // and top -2, dy is -30/62 and start about -0.5 radians, and the arc runs from the right side
    // through the bottom to the left.
    const double start = std::asin(std::max(-1.0, std::min(1.0, dy)));
    cairo_new_sub_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 0, kBodyY);
    cairo_scale(cr, rx, ry);
    cairo_arc(cr, 0, 0, 1, start, kPiDouble - start);
    // Points already added keep their place, while a later stroke gets a pen that is not stretched
    // by rx and ry.
    cairo_restore(cr);
    cairo_close_path(cr);
}

void BossChickenShapes::wing(Canvas& c, const Colour& colour) {
    cairo_t* cr = c.cr();
    const double mid = kWingHeight / 2.0;
    // Long flight feathers first, then the wing's covert over their roots.
    for (int i = 0; i < 4; ++i) {
        const double tipX = 124 - i * 13, tipY = mid + 6 + i * 5;
        cairo_move_to(cr, 40, mid - 4 + i * 3);
        cairo_curve_to(cr, 70, mid - 14 + i * 4, tipX - 6, tipY - 14, tipX, tipY);
        cairo_curve_to(cr, tipX - 12, tipY + 8, 70, mid + 12 + i * 3, 40, mid + 8 + i * 3);
        cairo_close_path(cr);
        c.fillLinearKeep(40, 0, 124, 0, {{0.0, colour}, {1.0, colour.darker(0.2)}});
        c.stroke(ChickenParts::outline(), 1.6);
    }
    cairo_move_to(cr, 0, mid - 16);
    cairo_curve_to(cr, 40, mid - 30, 92, mid - 24, 104, mid - 6);
    cairo_curve_to(cr, 90, mid + 4, 70, mid + 8, 56, mid + 4);
    cairo_curve_to(cr, 40, mid + 12, 20, mid + 14, 0, mid + 12);
    cairo_close_path(cr);
    c.fillLinearKeep(0, mid - 28, 0, mid + 12, {{0.0, colour.lighter(0.4)}, {1.0, colour}});
    c.stroke(ChickenParts::outline(), 1.8);
    for (double x : {60.0, 76.0, 90.0}) {
        cairo_move_to(cr, x - 8, mid - 14);
        cairo_curve_to(cr, x, mid - 10, x + 2, mid - 4, x - 2, mid + 2);
    }
    c.stroke(colour.darker(0.35), 1.2);
}

void BossChickenShapes::leg(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour orange = ChickenParts::beakOrange();
    cairo_move_to(cr, kFootX - 6, kFootY - 30);
    cairo_line_to(cr, kFootX, kFootY);
    c.stroke(ChickenParts::outline(), 9);
    cairo_move_to(cr, kFootX - 6, kFootY - 30);
    cairo_line_to(cr, kFootX, kFootY);
    c.stroke(orange, 5.5);
    ChickenParts::foot(c, kFootX, kFootY, 16, orange);
}
