/*
 * Paints the medals and the campaign trophies as 64-pixel cells of one 256 x 256 texture, four to
 * a row. add() lets the skin grid work out the rectangles and draws into those same rectangles, so
 * skins and pictures can't drift apart. The first ten cells are medals, built up from ribbon,
 * metal disc and emblem, each layer painted over the one before; the cells after them are cups
 * that differ only in their metal.
 */
#include "images/MedalImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kCell = 64;
constexpr double kCentreX = 32;
// Below the cell's middle, to leave room for the ribbon: with a radius of 19 the disc covers rows
// 19 to 57.
constexpr double kCentreY = 38;
constexpr double kRadius = 19;

const Colour kGold = Colour::bytes(236, 190, 70);
const Colour kSilver = Colour::bytes(200, 208, 220);
const Colour kBronze = Colour::bytes(196, 120, 60);
const Colour kEmblem = Colour::bytes(70, 40, 10);

// The ribbon the medal hangs from, in two colours.
void ribbon(Canvas& c, const Colour& left, const Colour& right) {
    // The strips cross, the second lying over the first, and each is darkest on its inner side.
    // Their lower ends at rows 24 to 26 are hidden once the disc is painted, so the ribbon has to
    // come first.
    c.polygon({{18, 2}, {30, 2}, {36, 24}, {26, 26}});
    c.fillLinear(18, 0, 36, 0, {{0.0, left.lighter(0.2)}, {1.0, left.darker(0.3)}});
    c.polygon({{34, 2}, {46, 2}, {38, 26}, {28, 24}});
    c.fillLinear(28, 0, 46, 0, {{0.0, right.darker(0.3)}, {1.0, right.lighter(0.2)}});
}

void medallion(Canvas& c, const Colour& metal) {
    c.circle(kCentreX, kCentreY, kRadius);
    // The light sits up and to the left of the middle. The disc's farthest point is about 10.6 +
    // 19 = 29.6 from it, just within the gradient's 30.4, so the darkest tone falls on the lower
    // right rim.
    c.fillRadialKeep(kCentreX - 7, kCentreY - 8, kRadius * 1.6,
                     {{0.0, metal.lighter(0.6)}, {0.4, metal}, {1.0, metal.darker(0.45)}});
    c.stroke(metal.darker(0.6), 1.5);
    c.circle(kCentreX, kCentreY, kRadius - 4);
    c.stroke(metal.darker(0.35).withAlpha(0.7), 1.0);
}

// A cross over the emblem: the thing was not used.
void strikeThrough(Canvas& c) {
    // Has to be called after the emblem it crosses. Its ends lie about 14.1 from the centre, just
    // inside the medallion's inner ring at 15.
    cairo_move_to(c.cr(), kCentreX - 10, kCentreY + 10);
    cairo_line_to(c.cr(), kCentreX + 10, kCentreY - 10);
    c.stroke(Festive::berryRed(), 3.0);
}

// Leaves the transform as it found it, so that strikeThrough() and the star of medal 8 can go on
// in cell coordinates. The turn takes the nose from (0, -12) to about (8.5, -8.5) from the centre.
void missileShape(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, kCentreX, kCentreY);
    cairo_rotate(cr, kPiDouble / 4);
    c.polygon({{0, -12}, {4, -6}, {4, 7}, {7, 11}, {-7, 11}, {-4, 7}, {-4, -6}});
    c.fill(kEmblem);
    cairo_restore(cr);
}

// Draws about the disc's centre, with one case for each medal number; the default case serves
// medal 9, the last that add() passes.
void emblem(Canvas& c, int medal) {
    cairo_t* cr = c.cr();
    const double x = kCentreX, y = kCentreY;
    switch (medal) {
        case 0:
            c.star(x, y, 13, 5, 10);
            c.fill(Festive::berryRed().darker(0.2));
            c.star(x, y, 7, 3, 10);
            c.fill(Colour::bytes(255, 220, 80));
            break;
        case 1:
            c.circle(x, y, 9);
            c.fillKeep(Colour::bytes(90, 170, 60));
            c.stroke(kEmblem, 1.2);
            c.centredText("$", x, y, 12, true, Colour::bytes(240, 250, 220));
            break;
        case 2:
            for (double r : {11.0, 7.0, 3.0}) {
                c.circle(x, y, r);
                c.stroke(kEmblem, 1.8);
            }
            break;
        case 3:
            c.ellipse(x + 3, y - 3, 8, 6.5);
            c.fill(Colour::bytes(150, 80, 30));
            // The bone starts inside the meat and is painted after it, so its upper end lies on
            // top.
            cairo_move_to(cr, x - 1, y + 1);
            cairo_line_to(cr, x - 8, y + 8);
            c.stroke(Colour::bytes(250, 245, 230), 3.0);
            c.circle(x - 9, y + 9, 2.2);
            c.fill(Colour::bytes(250, 245, 230));
            break;
        case 4:
            cairo_move_to(cr, x - 9, y + 10);
            // The second curve ends where the first began, so the outline is complete for the
            // stroke without closing the path.
            cairo_curve_to(cr, x - 6, y - 2, x + 2, y - 10, x + 10, y - 11);
            cairo_curve_to(cr, x + 8, y - 2, x, y + 6, x - 9, y + 10);
            c.fillKeep(Colour::bytes(250, 250, 245));
            c.stroke(kEmblem, 1.0);
            break;
        case 5:
            cairo_move_to(cr, x, y + 10);
            // The two curves mirror each other about x, from the point at the bottom to the notch
            // at y - 5 and back, which makes a heart.
            cairo_curve_to(cr, x - 16, y - 2, x - 6, y - 14, x, y - 5);
            cairo_curve_to(cr, x + 6, y - 14, x + 16, y - 2, x, y + 10);
            c.fill(Festive::berryRed());
            break;
        case 6:
            missileShape(c);
            strikeThrough(c);
            break;
        case 7:
            c.polygon({{x + 2, y - 12},
                       {x - 7, y + 2},
                       {x - 1, y + 2},
                       {x - 3, y + 12},
                       {x + 7, y - 2},
                       {x + 1, y - 2}});
            c.fill(Colour::bytes(60, 120, 220));
            strikeThrough(c);
            break;
        case 8:
            missileShape(c);
            strikeThrough(c);
            // Sits on the missile's turned nose, and comes last so that the strike doesn't cover
            // it.
            c.star(x + 9, y - 9, 6, 2.5, 5);
            c.fill(Colour::bytes(255, 250, 220));
            break;
        default:
            for (int side = -1; side <= 1; side += 2) {
                for (int leaf = 0; leaf < 4; ++leaf) {
                    // A quarter turn points straight down, as y grows downwards. The leaves start
                    // 0.5 radians to either side of it and climb in steps of 0.45 to 1.85, a
                    // little above the middle, which forms an open wreath.
                    const double angle = kPiDouble / 2 + side * (0.5 + leaf * 0.45);
                    c.ellipse(x + 10 * std::cos(angle), y + 10 * std::sin(angle) - 1, 2.6, 2.6);
                }
            }
            c.fill(Colour::bytes(50, 120, 50));
            c.star(x, y, 6, 2.5, 5);
            c.fill(kEmblem);
            break;
    }
}

void drawMedal(Canvas& c, int medal) {
    // One row for each medal, in the order of the cases in emblem(). A new medal needs a row here
    // too, or the lookup runs past the end.
    const Colour ribbons[][2] = {
        {Festive::berryRed(), Colour::bytes(250, 250, 250)},
        {Colour::bytes(40, 150, 60), Colour::bytes(250, 220, 60)},
        {Colour::bytes(30, 60, 160), Colour::bytes(250, 250, 250)},
        {Colour::bytes(220, 120, 30), Colour::bytes(120, 60, 20)},
        {Colour::bytes(120, 30, 140), Colour::bytes(250, 200, 60)},
        {Festive::berryRed(), Colour::bytes(30, 60, 160)},
        {Colour::bytes(90, 90, 100), Colour::bytes(250, 250, 250)},
        {Colour::bytes(30, 150, 170), Colour::bytes(250, 250, 250)},
        {Colour::bytes(40, 150, 60), Colour::bytes(30, 60, 160)},
        {Colour::bytes(250, 200, 40), Festive::berryRed()},
    };
    ribbon(c, ribbons[medal][0], ribbons[medal][1]);
    // Medals 8 and 9 are plain gold. The mix applies only to the others, so 4 to 7 are silver and
    // 0 to 3 bronze, both warmed with gold.
    medallion(c, medal >= 8 ? kGold : (medal >= 4 ? kSilver : kBronze).mix(kGold, 0.35));
    emblem(c, medal);
}

// A cup on a plinth for the campaign trophies.
void drawTrophy(Canvas& c, const Colour& metal) {
    cairo_t* cr = c.cr();
    const Canvas::Stops shine = {{0.0, metal.darker(0.4)},
                                 {0.35, metal.lighter(0.6)},
                                 {0.6, metal},
                                 {1.0, metal.darker(0.5)}};
    // Handles.
    for (int side = -1; side <= 1; side += 2) {
        // Without a new sub-path, cairo would join the arc to any point left from earlier drawing.
        // The angles pick the outer half of each circle: the left half for side -1, the right for
        // side 1.
        cairo_new_sub_path(cr);
        cairo_arc(cr, 32 + side * 15, 20, 7, side < 0 ? kPiDouble / 2 : -kPiDouble / 2,
                  side < 0 ? 3 * kPiDouble / 2 : kPiDouble / 2);
        c.stroke(metal.darker(0.3), 3.0);
    }
    // Bowl, stem and foot.
    cairo_move_to(cr, 16, 10);
    cairo_line_to(cr, 48, 10);
    cairo_curve_to(cr, 48, 28, 40, 36, 32, 36);
    cairo_curve_to(cr, 24, 36, 16, 28, 16, 10);
    cairo_close_path(cr);
    c.polygon({{29, 35}, {35, 35}, {36, 46}, {28, 46}});
    c.roundedRect(20, 46, 24, 6, 2);
    // One gradient runs across bowl, stem and foot, brightest at 16 + 0.35 * 32, about x 27. This
    // relies on polygon() and roundedRect() adding to the current path, not starting a new one.
    c.fillLinearKeep(16, 0, 48, 0, shine);
    c.stroke(metal.darker(0.65), 1.2);
    c.roundedRect(16, 52, 32, 9, 2);
    c.fillLinearKeep(0, 52, 0, 61,
                     {{0.0, Colour::bytes(90, 50, 30)}, {1.0, Colour::bytes(50, 26, 14)}});
    c.stroke(Colour::bytes(30, 14, 6), 1.0);
    c.star(32, 21, 7, 3, 5);
    c.fill(metal.lighter(0.8));
}

}  // namespace

void MedalImages::add(ResourceSet& set) {
    Canvas canvas(256, 256);
    SkinIni skins;
    skins.addGrid(kCell, kCell, 4, kMedalCount);
    // Indexed by m - 10, so these three cups allow a kMedalCount of 13 at most, although the
    // canvas has room for 16 cells.
    const Colour cups[] = {kBronze, kSilver, kGold};
    for (int m = 0; m < kMedalCount; ++m) {
        const SkinRect& s = skins.skins()[size_t(m)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        if (m < 10)
            drawMedal(canvas, m);
        else
            drawTrophy(canvas, cups[m - 10]);
        canvas.endCell();
    }
    set.addTexture(kMedalsPath, canvas.image(), skins);
}
