/*
 * Draws the small menu, map and debug textures with cairo and hands each finished image to the
 * ResourceSet. Every helper builds its own Canvas, so no drawing state passes between them, and
 * their order in add() only decides the order in which the set receives the textures. Pictures
 * holding several images also fill a SkinIni; its entries must match the cells that are drawn,
 * since users find an image by its skin number.
 */
#include "images/SystemImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kFlagWidth = 96;
constexpr int kFlagHeight = 64;

// Flags are drawn flat into a rectangle, then given a cloth wave and a rim.
struct FlagArea {
    double x, y, w, h;
};

void stripes(Canvas& c, const FlagArea& a, bool bVertical, const std::vector<Colour>& colours,
             const std::vector<double>& shares) {
    double at = 0.0;
    for (size_t i = 0; i < colours.size(); ++i) {
        if (bVertical)
            cairo_rectangle(c.cr(), a.x + a.w * at, a.y, a.w * shares[i] + 0.5, a.h);
        else
            cairo_rectangle(c.cr(), a.x, a.y + a.h * at, a.w, a.h * shares[i] + 0.5);
        c.fill(colours[i]);
        at += shares[i];
    }
}

// Paints from back to front: blue field, white then red diagonals, white then red cross. Widths
// follow the height: at 62 units the white cross is 21.1 wide and the red one 12.4, which leaves
// 4.3 of white on either side.
void unionFlag(Canvas& c, const FlagArea& a) {
    cairo_t* cr = c.cr();
    const Colour blue = Colour::bytes(1, 33, 105), red = Colour::bytes(200, 16, 46);
    const Colour white = Colour::bytes(255, 255, 255);
    cairo_rectangle(cr, a.x, a.y, a.w, a.h);
    c.fill(blue);
    auto diagonals = [&](const Colour& colour, double width) {
        cairo_move_to(cr, a.x, a.y);
        cairo_line_to(cr, a.x + a.w, a.y + a.h);
        cairo_move_to(cr, a.x + a.w, a.y);
        cairo_line_to(cr, a.x, a.y + a.h);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        c.stroke(colour, width);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    };
    diagonals(white, a.h * 0.2);
    diagonals(red, a.h * 0.07);
    // The two bars share one path and overlap in the middle. Both are wound the same way, so
    // cairo's winding rule fills the overlap as well; the even-odd rule would leave a hole there.
    cairo_rectangle(cr, a.x + a.w / 2 - a.h * 0.17, a.y, a.h * 0.34, a.h);
    cairo_rectangle(cr, a.x, a.y + a.h / 2 - a.h * 0.17, a.w, a.h * 0.34);
    c.fill(white);
    cairo_rectangle(cr, a.x + a.w / 2 - a.h * 0.1, a.y, a.h * 0.2, a.h);
    cairo_rectangle(cr, a.x, a.y + a.h / 2 - a.h * 0.1, a.w, a.h * 0.2);
    c.fill(red);
}

void drawFlag(Canvas& c, int language) {
    const FlagArea a{4, 6, kFlagWidth - 8, kFlagHeight - 12};
    cairo_t* cr = c.cr();
    // The cloth's outline: top and bottom edges wave gently.
    auto cloth = [&]() {
        cairo_new_path(cr);
        cairo_move_to(cr, a.x, a.y);
        cairo_curve_to(cr, a.x + a.w * 0.33, a.y - 4, a.x + a.w * 0.66, a.y + 4, a.x + a.w, a.y);
        cairo_line_to(cr, a.x + a.w, a.y + a.h);
        cairo_curve_to(cr, a.x + a.w * 0.66, a.y + a.h + 4, a.x + a.w * 0.33, a.y + a.h - 4, a.x,
                       a.y + a.h);
        cairo_close_path(cr);
    };
    cairo_save(cr);
    cloth();
    cairo_clip(cr);
    // The wave's control points lie at most 4 units off the straight edges and a Bézier curve
    // stays within the hull of its points, so 5 extra units above and below let the artwork reach
    // the cloth's edge everywhere.
    const FlagArea full{a.x, a.y - 5, a.w, a.h + 10};
    switch (language) {
        case 0:
            unionFlag(c, full);
            break;
        case 1:
            stripes(c, full, true,
                    {Colour::bytes(0, 35, 149), Colour::bytes(255, 255, 255),
                     Colour::bytes(237, 41, 57)},
                    {1 / 3.0, 1 / 3.0, 1 / 3.0});
            break;
        case 2:
            stripes(c, full, false,
                    {Colour::bytes(0, 0, 0), Colour::bytes(221, 0, 0), Colour::bytes(255, 206, 0)},
                    {1 / 3.0, 1 / 3.0, 1 / 3.0});
            break;
        case 3:
            stripes(c, full, true,
                    {Colour::bytes(0, 146, 70), Colour::bytes(255, 255, 255),
                     Colour::bytes(206, 43, 55)},
                    {1 / 3.0, 1 / 3.0, 1 / 3.0});
            break;
        default:
            stripes(c, full, false,
                    {Colour::bytes(170, 21, 27), Colour::bytes(241, 191, 0),
                     Colour::bytes(170, 21, 27)},
                    {0.25, 0.5, 0.25});
            break;
    }
    // Light and shade across the folds of the cloth.
    cairo_rectangle(cr, 0, 0, kFlagWidth, kFlagHeight);
    c.fillLinear(a.x, 0, a.x + a.w, 0,
                 {{0.0, Colour{1, 1, 1, 0.25}},
                  {0.25, Colour{0, 0, 0, 0.2}},
                  {0.5, Colour{1, 1, 1, 0.2}},
                  {0.75, Colour{0, 0, 0, 0.25}},
                  {1.0, Colour{1, 1, 1, 0.1}}});
    // Restoring drops the clip, which would otherwise cut away the outer half of the rim.
    // cairo_clip used up the outline, so it has to be traced again.
    cairo_restore(cr);
    cloth();
    c.stroke(Colour::bytes(20, 20, 30, 200), 1.5);
}

void addLanguageFlags(ResourceSet& set) {
    Canvas canvas(256, 256);
    SkinIni skins;
    // Two columns of 96 and three rows of 64 take 192 x 192 of the picture. The loop index is both
    // skin number and language, so the switch in drawFlag fixes the order of the skins.
    skins.addGrid(kFlagWidth, kFlagHeight, 2, SystemImages::kFlagCount);
    for (int i = 0; i < SystemImages::kFlagCount; ++i) {
        const SkinRect& s = skins.skins()[size_t(i)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        drawFlag(canvas, i);
        canvas.endCell();
    }
    set.addTexture(SystemImages::kLanguageFlagsPath, canvas.image(), skins);
}

// A cog turning on a small panel: the screen that tests the machine's
// speed hangs it from its top-left corner.
void addAutoConfigure(ResourceSet& set) {
    Canvas canvas(64, 64);
    canvas.roundedRect(1.5, 1.5, 61, 61, 10);
    canvas.fillLinearKeep(
        0, 0, 0, 64,
        {{0.0, Colour::bytes(40, 60, 110, 220)}, {1.0, Colour::bytes(10, 16, 40, 220)}});
    canvas.stroke(Festive::gold(), 2.0);
    cairo_t* cr = canvas.cr();
    const int teeth = 10;
    cairo_new_path(cr);
    // Four points make one tooth: two at radius 22, then two at 17. With 10 teeth they are 9
    // degrees apart, and turning the start back by 4.5 degrees centres the first tooth on the x
    // axis, from -4.5 to 4.5 degrees.
    for (int i = 0; i < teeth * 4; ++i) {
        const double angle = i * kPiDouble / (teeth * 2) - kPiDouble / (teeth * 4);
        const double r = (i % 4 < 2) ? 22 : 17;
        cairo_line_to(cr, 32 + r * std::cos(angle), 32 + r * std::sin(angle));
    }
    cairo_close_path(cr);
    canvas.circle(32, 32, 7);
    // The even-odd rule turns the inner circle into a hole that shows the panel. The fill keeps
    // the path, so the stroke edges both teeth and hole.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    canvas.fillLinearKeep(
        0, 10, 0, 54, {{0.0, Colour::bytes(235, 240, 250)}, {1.0, Colour::bytes(130, 145, 170)}});
    canvas.stroke(Colour::bytes(30, 36, 60), 1.5);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    set.addTexture(SystemImages::kAutoConfigurePath, canvas.image());
}

// Where an internet player's input is heading: a dashed ring with a dot.
void addNetworkPredictor(ResourceSet& set) {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    // 4 units drawn, 3 skipped: the ring is about 75.4 units round and so gets eleven dashes.
    const double dashes[] = {4.0, 3.0};
    cairo_set_dash(cr, dashes, 2, 0);
    canvas.circle(16, 16, 12);
    canvas.stroke(Colour::bytes(120, 230, 255, 200), 2.0);
    cairo_set_dash(cr, nullptr, 0, 0);
    canvas.circle(16, 16, 3);
    canvas.fill(Colour::bytes(200, 250, 255, 230));
    set.addTexture(SystemImages::kNetworkPredictorPath, canvas.image());
}

void addCrosshair(ResourceSet& set) {
    Canvas canvas(32, 32);
    cairo_t* cr = canvas.cr();
    // A wide dark pass under a thin red one keeps the sight visible on any
    // part of the map.
    const std::pair<Colour, double> passes[] = {{Colour{0, 0, 0, 0.6}, 3.5},
                                                {Colour::bytes(255, 60, 50), 1.6}};
    // Each pass finishes the whole sight before the next begins, so no dark line covers a red one.
    // The arms run from radius 4 to 14, across the ring at 9, and leave the centre open.
    for (const auto& [colour, width] : passes) {
        canvas.circle(16, 16, 9);
        canvas.stroke(colour, width);
        for (int arm = 0; arm < 4; ++arm) {
            const double angle = arm * kPiDouble / 2;
            cairo_move_to(cr, 16 + 4 * std::cos(angle), 16 + 4 * std::sin(angle));
            cairo_line_to(cr, 16 + 14 * std::cos(angle), 16 + 14 * std::sin(angle));
        }
        canvas.stroke(colour, width);
    }
    set.addTexture(SystemImages::kCrosshairPath, canvas.image());
}

// A pin stuck into the map: its needle's point, not the picture's centre,
// marks the place.
void drawPin(Canvas& c, const Colour& head) {
    // The needle goes first: its upper end lies 5.8 units from the head's centre and so vanishes
    // under the head, whose radius is 8.
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 8, 29);
    cairo_line_to(cr, 15, 16);
    c.stroke(Colour::bytes(190, 190, 200), 1.6);
    c.circle(18, 11, 8);
    c.fillRadialKeep(15, 8, 12, {{0.0, head.lighter(0.6)}, {0.5, head}, {1.0, head.darker(0.5)}});
    c.stroke(head.darker(0.7), 1.0);
}

void addPushpin(ResourceSet& set) {
    Canvas canvas(64, 32);
    // A skin's last two numbers are its centre minus the point it is placed by: (16 - 8, 16 - 29)
    // = (8, -13). If the needle's point moves in drawPin, they must change with it.
    SkinIni skins;
    // The needle's point is at (8, 29) of each 32 x 32 skin.
    for (int i = 0; i < 2; ++i) skins.add({i * 32, 0, 32, 32, 16 - 8, -(29 - 16)});
    const Colour heads[] = {Festive::berryRed(), Colour::bytes(40, 160, 255)};
    for (int i = 0; i < 2; ++i) {
        canvas.beginCell(i * 32, 0, 32, 32);
        drawPin(canvas, heads[i]);
        canvas.endCell();
    }
    set.addTexture(SystemImages::kPushpinPath, canvas.image(), skins);
}

// The route across the star map: skin 0 is laid along the path with its
// texture repeating every image width, so its dashes tile seamlessly; skin 1
// is the star at its end.
void addLadder(ResourceSet& set) {
    constexpr int kWidth = 256, kDashHeight = 16, kPeriod = 32;
    Canvas canvas(kWidth, 64);
    // Each dash is 24 wide with 4 units free on either side. The last one ends at 252 and the next
    // repeat's first starts at 260, the same gap of 8 as inside the image. This holds only while
    // kPeriod divides kWidth.
    for (int x = 0; x < kWidth; x += kPeriod) {
        canvas.roundedRect(x + 4, 5, kPeriod - 8, kDashHeight - 10, 3);
        canvas.fillLinear(
            0, 5, 0, kDashHeight - 5,
            {{0.0, Colour::bytes(255, 255, 255)}, {1.0, Colour::bytes(200, 210, 230)}});
    }
    canvas.star(16, kDashHeight + 16, 14, 6, 5);
    canvas.fillRadialKeep(
        16, kDashHeight + 16, 14,
        {{0.0, Colour::bytes(255, 255, 255)}, {1.0, Colour::bytes(210, 220, 240)}});
    canvas.stroke(Colour::bytes(80, 90, 120), 1.0);
    SkinIni skins;
    skins.add({0, 0, kWidth, kDashHeight});
    skins.add({0, kDashHeight, 32, 32});
    set.addTexture(SystemImages::kLadderPath, canvas.image(), skins);
}

// White, so that the colour its user gives tints it.
void addMapMarker(ResourceSet& set) {
    Canvas canvas(16, 16);
    canvas.circle(8, 8, 6);
    canvas.fillRadialKeep(
        6.5, 6.5, 7, {{0.0, Colour::bytes(255, 255, 255)}, {1.0, Colour::bytes(190, 190, 190)}});
    canvas.stroke(Colour::bytes(60, 60, 60), 1.2);
    set.addTexture(SystemImages::kMapMarkerPath, canvas.image());
}

void addDebugOutlines(ResourceSet& set) {
    // Radius 31 plus half of the 1.5 wide line reaches 31.75, just inside the 32 units between
    // centre and edge.
    Canvas circle(64, 64);
    circle.circle(32, 32, 31);
    circle.fillKeep(Colour::bytes(255, 255, 255, 40));
    circle.stroke(Colour::bytes(255, 255, 255), 1.5);
    set.addTexture(SystemImages::kDebugCirclePath, circle.image());

    Canvas group(32, 32);
    cairo_t* cr = group.cr();
    cairo_rectangle(cr, 1, 1, 30, 30);
    cairo_move_to(cr, 1, 1);
    cairo_line_to(cr, 31, 31);
    cairo_move_to(cr, 31, 1);
    cairo_line_to(cr, 1, 31);
    group.stroke(Colour::bytes(255, 0, 255), 1.5);
    set.addTexture(SystemImages::kDebugGroupPath, group.image());
}

}  // namespace

void SystemImages::add(ResourceSet& set) {
    addLanguageFlags(set);
    addAutoConfigure(set);
    addNetworkPredictor(set);
    addCrosshair(set);
    addPushpin(set);
    addLadder(set);
    addMapMarker(set);
    addDebugOutlines(set);
}
