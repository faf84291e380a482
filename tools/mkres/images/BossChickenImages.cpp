/*
 * Paints the boss's body, right foot, two sets of head frames and wing, and adds them to the
 * resource set as four textures. Body and heads are built back to front, so later shapes cover the
 * joints of earlier ones. For these the skin is registered first and Shapes::enter then reads the
 * same rectangle, so the drawing can use the boss's own coordinates and still match the offset
 * stored with it. The wing fills its whole canvas and is stored without skins.
 */
#include "images/BossChickenImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "images/BossChickenShapes.h"
#include "images/ChickenParts.h"
#include "pack/ResourceSet.h"

namespace {

using Shapes = BossChickenShapes;

constexpr int kHeadCell = 128;
// Boss y of the head cell's centre. The 128-pixel cell then spans -114 to 14, leaving 42 pixels
// above the head's top at -72 for the comb or hat.
constexpr double kHeadCellY = -50;

// Rows of scalloped feather edges over the body.
void featherRows(Canvas& c, const Colour& colour) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    Shapes::bodyPath(c, -3);
    cairo_clip(cr);
    for (int row = 0; row < 5; ++row) {
        const double y = Shapes::kBodyY - 30 + row * 20;
        // Odd rows shift by 9, half the 18-pixel spacing, so their scallops fall between those of
        // the row above.
        const double offset = (row % 2) * 9;
        for (double x = -72 + offset; x < 72; x += 18) {
            // With y downwards, angles grow clockwise, so this arc is the lower edge of a circle.
            // The new sub-path stops a line from joining it to the previous scallop.
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, 9, 0.15 * kPiDouble, 0.85 * kPiDouble);
        }
    }
    c.stroke(colour.darker(0.25), 1.3);
    cairo_restore(cr);
}

void body(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour feathers = Shapes::feathers();
    Shapes::bodyPath(c, 0);
    ChickenParts::shade(c, feathers, 0, Shapes::kBodyY, Shapes::kBodyRy, 3);
    featherRows(c, feathers);
    c.ellipse(0, Shapes::kBodyY + 16, 36, 28);
    c.fill(feathers.lighter(0.6).withAlpha(0.6));
    // A holiday belt round the belly, with a gold buckle.
    cairo_save(cr);
    Shapes::bodyPath(c, -1.5);
    cairo_clip(cr);
    cairo_rectangle(cr, -70, Shapes::kBodyY + 30, 140, 13);
    c.fillKeep(Colour::bytes(30, 24, 30));
    c.stroke(Colour::bytes(10, 8, 10), 1.2);
    cairo_restore(cr);
    c.roundedRect(-11, Shapes::kBodyY + 27, 22, 19, 3);
    c.roundedRect(-6, Shapes::kBodyY + 32, 12, 9, 2);
    // Even-odd leaves the inner rectangle open, so the belt shows through the buckle. The rule
    // stays set on the context, hence the return to winding before the holly is drawn.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.fillKeep(Festive::gold());
    c.stroke(Festive::gold().darker(0.5), 1.2);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    Festive::hollySprig(c, -30, Shapes::kBodyY - 18, 1.1);
}

// Frame 0 rests; each later frame reacts harder: eyes wide, then squeezed,
// the beak opening to a squawk.
void head(Canvas& c, int frame, bool bHoliday) {
    const double y = Shapes::kHeadY, r = Shapes::kHeadRadius;
    const Colour feathers = Shapes::feathers();
    // Beak opening, read as open[frame], so it needs an entry for each of the kHeadFrames frames.
    const double open[] = {0.0, 0.3, 0.7, 1.0};
    if (!bHoliday) ChickenParts::comb(c, 0, y - r + 8, 40);
    c.circle(0, y, r);
    ChickenParts::shade(c, feathers, 0, y, r, 2.6);
    const double eyeY = y - 6, eyeDx = 13;
    switch (frame) {
        case 0:
            ChickenParts::eye(c, -eyeDx, eyeY, 10, 0.1, 0.2);
            ChickenParts::eye(c, eyeDx, eyeY, 10, -0.1, 0.2);
            break;
        case 1:
            ChickenParts::eye(c, -eyeDx, eyeY - 1, 12, 0.0, 0.0);
            ChickenParts::eye(c, eyeDx, eyeY - 1, 12, 0.0, 0.0);
            break;
        default:
            ChickenParts::squeezedEye(c, -eyeDx, eyeY, frame == 2 ? 8 : 10, true);
            ChickenParts::squeezedEye(c, eyeDx, eyeY, frame == 2 ? 8 : 10, false);
            break;
    }
    ChickenParts::beak(c, 0, y + 12, 20, 16, open[frame]);
    ChickenParts::wattle(c, 3, y + 22 + open[frame] * 5, 10);
    if (frame == 3) {
        // Stars of pain around the head.
        const double stars[][2] = {{-38, -62}, {40, -66}, {-44, -30}};
        for (const auto& p : stars) {
            c.star(p[0], p[1], 7, 3, 5);
            c.fillKeep(Colour::bytes(255, 230, 80));
            c.stroke(ChickenParts::outline(), 1.0);
        }
    }
    if (bHoliday) ChickenParts::santaHat(c, 0, y - r + 14, 66, 1.0);
}

void addBody(ResourceSet& set) {
    Canvas canvas(256, 128);
    SkinIni skins;
    const int bodyIndex = skins.add(Shapes::placed(0, 0, 144, 128, 0, Shapes::kBodyY));
    const int footIndex =
        skins.add(Shapes::placed(144, 0, 64, 64, Shapes::kFootX, Shapes::kFootY - 6));
    Shapes::enter(canvas, skins.skins()[size_t(bodyIndex)]);
    body(canvas);
    canvas.endCell();
    Shapes::enter(canvas, skins.skins()[size_t(footIndex)]);
    Shapes::leg(canvas);
    canvas.endCell();
    set.addTexture(BossChickenImages::kBodyPath, canvas.image(), skins);
}

void addHeads(ResourceSet& set, const char* path, bool bHoliday) {
    Canvas canvas(512, 128);
    SkinIni skins;
    for (int f = 0; f < BossChickenImages::kHeadFrames; ++f) {
        // The offset is relative to the head sprite, which sits at -2, so the skin stores -50 -
        // (-2) = -48. enter gets the same -2, and the head's centre at -38 lands on row 76 of the
        // cell.
        const int i = skins.add(Shapes::placed(f * kHeadCell, 0, kHeadCell, kHeadCell, 0,
                                               kHeadCellY - Shapes::kHeadSpriteY));
        Shapes::enter(canvas, skins.skins()[size_t(i)], Shapes::kHeadSpriteY);
        head(canvas, f, bHoliday);
        canvas.endCell();
    }
    set.addTexture(path, canvas.image(), skins);
}

void addWing(ResourceSet& set) {
    Canvas canvas(Shapes::kWingLength, Shapes::kWingHeight);
    Shapes::wing(canvas, Shapes::feathers());
    set.addTexture(BossChickenImages::kWingPath, canvas.image());
}

}  // namespace

void BossChickenImages::add(ResourceSet& set) {
    addBody(set);
    addHeads(set, kHeadXmasPath, true);
    addHeads(set, kHeadPath, false);
    addWing(set);
}
