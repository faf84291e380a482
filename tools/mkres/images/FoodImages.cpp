/*
 * Draws nine dishes into one texture, each in a 48 pixel cell with a skin of the same index. The
 * entry point walks the cells and drawFood() picks the painter for each, which works in
 * coordinates that start at its cell's corner. Painters build a path, shade it, mostly through
 * solid(), and outline it, going from the back of the dish to the front. They share one canvas, so
 * a painter that changes the transform, clip or fill rule puts it back before it returns.
 */
#include "images/FoodImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kCell = 48;

const Colour kOutline = Colour::bytes(60, 30, 12);
const Colour kRoast = Colour::bytes(200, 120, 45);
const Colour kBone = Colour::bytes(248, 242, 226);
const Colour kBun = Colour::bytes(225, 160, 80);
const Colour kCheese = Colour::bytes(255, 200, 60);

// The stops for a lit surface: a highlight at the centre, the plain colour just past half way and
// shade at the rim.
Canvas::Stops rounded(const Colour& colour) {
    return {{0.0, colour.lighter(0.45)}, {0.55, colour}, {1.0, colour.darker(0.35)}};
}

// Fills the current path as a rounded solid lit from the upper left.
void solid(Canvas& c, double cx, double cy, double radius, const Colour& colour,
           double outline = 1.0) {
    // The gradient's centre is shifted towards the light. For a scoop of radius 10 at (24, 22) it
    // lies at (20.5, 18) with radius 15, so the upper left rim gets about a third of the way
    // through the stops while the lower right rim reaches the darkest one. The path is kept for
    // the outline.
    c.fillRadialKeep(cx - radius * 0.35, cy - radius * 0.4, radius * 1.5, rounded(colour));
    c.stroke(kOutline, outline);
}

// A bone end: two knobs side by side.
void boneEnd(Canvas& c, double x, double y, double size) {
    // The knobs are set across a bone that runs along x. Their radius, 0.6 of the size, exceeds
    // their offset of 0.55, so they overlap and leave no gap in the middle.
    c.circle(x, y - size * 0.55, size * 0.6);
    c.circle(x, y + size * 0.55, size * 0.6);
    solid(c, x, y, size, kBone, 0.8);
}

void drumstick(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // The leg is laid out along x and then turned, so +x points to the lower right and the bone's
    // end lands near (34, 34). The turn also carries the highlight of solid() round: its shift of
    // (-0.35, -0.4) radii becomes about (0.04, -0.53), which lights this dish from straight above.
    cairo_translate(cr, 22, 22);
    cairo_rotate(cr, kPiDouble / 4);
    cairo_rectangle(cr, 4, -2.2, 13, 4.4);
    solid(c, 10, 0, 6, kBone, 0.8);
    boneEnd(c, 17, 0, 3.4);
    // The meat comes after the bone and covers its inner end, from x = 4 to 7.
    cairo_move_to(cr, 7, -3);
    cairo_curve_to(cr, 2, -5, -4, -11, -11, -9);
    cairo_curve_to(cr, -17, -7, -17, 7, -11, 9);
    cairo_curve_to(cr, -4, 11, 2, 5, 7, 3);
    cairo_close_path(cr);
    solid(c, -8, 0, 11, kRoast);
    // Crisp, darker spots on the skin.
    c.ellipse(-9, -3, 2.2, 1.4);
    c.ellipse(-4, 3, 1.8, 1.2);
    c.fill(kRoast.darker(0.35).withAlpha(0.6));
    cairo_restore(cr);
}

void roastChicken(Canvas& c) {
    cairo_t* cr = c.cr();
    // Legs sticking up, each ending in a paper frill.
    for (int side = -1; side <= 1; side += 2) {
        // Each leg is drawn upright about its own base and leans outwards by 0.6 radians, to the
        // left for side -1 and to the right for side 1. The restore at the end keeps the second
        // leg from inheriting the first one's transform.
        cairo_save(cr);
        cairo_translate(cr, 24 + side * 8, 26);
        cairo_rotate(cr, side * 0.6);
        cairo_scale(cr, 0.85, 0.85);
        c.ellipse(0, -4, 5.5, 8);
        solid(c, 0, -4, 8, kRoast);
        cairo_rectangle(cr, -1.6, -17, 3.2, 7);
        solid(c, 0, -14, 3, kBone, 0.7);
        c.polygon({{-3.5, -22}, {3.5, -22}, {2.5, -16}, {-2.5, -16}});
        c.fillKeep(Colour::bytes(255, 255, 255));
        c.stroke(Colour::bytes(150, 150, 160), 0.7);
        cairo_restore(cr);
    }
    // The body is painted over the legs to hide where they start.
    c.ellipse(24, 30, 19, 13);
    solid(c, 24, 30, 19, kRoast);
    // Glaze shine and crisp marks.
    c.ellipse(18, 25, 7, 3.2);
    c.fill(Colour{1, 1, 0.8, 0.35});
    SeededRandom random(71);
    for (int i = 0; i < 7; ++i) c.ellipse(random.between(12, 36), random.between(27, 38), 1.6, 1.0);
    // All the marks form one path with a single fill, so marks that overlap do not add up to a
    // darker spot.
    c.fill(kRoast.darker(0.4).withAlpha(0.5));
}

void hotDog(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, 24, 25);
    cairo_rotate(cr, -0.35);
    c.roundedRect(-18, -2, 36, 10, 5);
    solid(c, 0, 3, 18, kBun);
    // The sausage is 42 long against the bun's 36 and so sticks out by 3 at both ends.
    c.roundedRect(-21, -5, 42, 8, 4);
    solid(c, 0, -1, 20, Colour::bytes(190, 70, 45));
    cairo_move_to(cr, -15, -1);
    // The mustard zigzags in eight steps of 3.75, from x = -15 to 15, ending on a low point.
    for (int i = 0; i < 8; ++i) cairo_line_to(cr, -15 + (i + 1) * 3.75, i % 2 == 0 ? -3 : 0.5);
    c.stroke(Colour::bytes(255, 220, 40), 1.6);
    // The upper bun half comes after the mustard and reaches down to y = -2, so the peaks at -3
    // are tucked in behind it.
    c.roundedRect(-18, -8, 36, 6, 3);
    c.fillLinearKeep(0, -8, 0, -2, {{0.0, kBun.lighter(0.3)}, {1.0, kBun}});
    c.stroke(kOutline, 1.0);
    cairo_restore(cr);
}

void pizzaSlice(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_new_path(cr);
    cairo_move_to(cr, 24, 44);
    cairo_line_to(cr, 7, 12);
    cairo_curve_to(cr, 17, 7, 31, 7, 41, 12);
    cairo_close_path(cr);
    c.fillLinearKeep(0, 10, 0, 44, {{0.0, kCheese.lighter(0.2)}, {1.0, kCheese.darker(0.1)}});
    c.stroke(kOutline, 1.0);
    // Crust along the wide end.
    cairo_move_to(cr, 7.5, 11.5);
    cairo_curve_to(cr, 17, 6, 31, 6, 40.5, 11.5);
    // The crust is a thick stroke slightly above the slice's edge, wide enough to hide the thin
    // outline there.
    c.stroke(Colour::bytes(200, 130, 60), 4.5);
    const double salami[][2] = {{17, 17}, {29, 18}, {23, 27}, {26, 36}};
    for (const auto& s : salami) {
        c.circle(s[0], s[1], 3.4);
        solid(c, s[0], s[1], 3.4, Colour::bytes(200, 40, 40), 0.6);
    }
    c.circle(20, 34, 1.6);
    c.circle(32, 24, 1.6);
    c.stroke(Colour::bytes(40, 110, 40), 1.2);
}

void doughnut(Canvas& c) {
    cairo_t* cr = c.cr();
    // With the even-odd rule the inner circle cuts a real hole, through which the background
    // shows. Under the winding rule two circles drawn in the same direction would fill it.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    c.circle(24, 25, 18);
    c.circle(24, 25, 5.5);
    solid(c, 24, 25, 18, Colour::bytes(205, 140, 70));
    // Icing with a wavy edge.
    cairo_new_path(cr);
    // The radius swings between 13.3 and 15.7 in seven waves, inside the dough's 18. The first
    // line_to on an empty path only sets the starting point, and step 48 comes back to it.
    for (int i = 0; i <= 48; ++i) {
        const double a = i * 2 * kPiDouble / 48;
        const double r = 14.5 + 1.2 * std::sin(a * 7);
        cairo_line_to(cr, 24 + r * std::cos(a), 24 + r * std::sin(a));
    }
    cairo_close_path(cr);
    // The hole in the icing is centred one pixel above the one in the dough. It still contains it,
    // since 1 + 5.5 is less than 7, so no icing hangs over the opening.
    c.circle(24, 24, 7);
    c.fillRadialKeep(19, 18, 22, rounded(Colour::bytes(255, 130, 190)));
    c.stroke(Colour::bytes(180, 60, 120), 0.8);
    // The fill rule stays in the cairo state, so it goes back to winding for what is drawn after
    // this.
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    SeededRandom random(72);
    const Colour sprinkles[] = {Colour::bytes(255, 255, 255), Colour::bytes(60, 200, 255),
                                Colour::bytes(255, 230, 60), Colour::bytes(90, 220, 90)};
    // Each sprinkle uses three random numbers in a fixed order: angle, distance, turn. Another
    // draw or a new order changes all that follow. A turn of up to half a circle is enough, as a
    // line looks the same when reversed. Each gets a stroke of its own because the colours
    // alternate.
    for (int i = 0; i < 18; ++i) {
        const double a = random.between(0, 2 * kPiDouble), r = random.between(9, 13);
        const double x = 24 + r * std::cos(a), y = 24 + r * std::sin(a);
        const double turn = random.between(0, kPiDouble);
        cairo_move_to(cr, x - 1.4 * std::cos(turn), y - 1.4 * std::sin(turn));
        cairo_line_to(cr, x + 1.4 * std::cos(turn), y + 1.4 * std::sin(turn));
        c.stroke(sprinkles[i % 4], 1.2);
    }
}

void iceCream(Canvas& c) {
    cairo_t* cr = c.cr();
    c.polygon({{14, 25}, {34, 25}, {24, 46}});
    c.fillLinearKeep(14, 0, 34, 0,
                     {{0.0, Colour::bytes(240, 190, 110)}, {1.0, Colour::bytes(190, 130, 60)}});
    c.stroke(kOutline, 1.0);
    cairo_save(cr);
    // The cone's path was used up by the outline, so it is built again as the clip for the waffle
    // lines.
    c.polygon({{14, 25}, {34, 25}, {24, 46}});
    cairo_clip(cr);
    // Seven lines run each way, 5 pixels apart. The outer ones would reach from x = -3 to 51, past
    // the 48 pixel cell, and only the clip holds them inside the cone.
    for (int i = -3; i <= 3; ++i) {
        cairo_move_to(cr, 24 + i * 5 - 12, 20);
        cairo_line_to(cr, 24 + i * 5 + 12, 46);
        cairo_move_to(cr, 24 + i * 5 + 12, 20);
        cairo_line_to(cr, 24 + i * 5 - 12, 46);
    }
    c.stroke(Colour::bytes(160, 100, 40, 180), 0.8);
    // The clip has to go before the scoops, which lie mostly outside the cone. They are stacked
    // from below, each covering the top of the one before.
    cairo_restore(cr);
    c.circle(24, 22, 10);
    solid(c, 24, 22, 10, Colour::bytes(120, 70, 40));
    c.circle(24, 13, 8.5);
    solid(c, 24, 13, 8.5, Colour::bytes(255, 160, 190));
    c.circle(27, 4.5, 3.2);
    solid(c, 27, 4.5, 3.2, Festive::berryRed(), 0.7);
}

void pudding(Canvas& c) {
    cairo_t* cr = c.cr();
    c.circle(24, 28, 17);
    solid(c, 24, 28, 17, Colour::bytes(110, 55, 25));
    SeededRandom random(73);
    for (int i = 0; i < 14; ++i) {
        const double a = random.between(0, 2 * kPiDouble), r = random.between(3, 14);
        // The factor 0.8 flattens the scatter: the spots lie up to 14 from the middle sideways but
        // only 11.2 up or down.
        c.circle(24 + r * std::cos(a), 30 + r * std::sin(a) * 0.8, 1.1);
    }
    c.fill(Colour::bytes(50, 20, 10));
    // White sauce poured over the top, dripping down the sides.
    cairo_new_path(cr);
    cairo_move_to(cr, 9, 22);
    cairo_curve_to(cr, 12, 10, 36, 10, 39, 22);
    const double drips[][2] = {{36, 26}, {33, 23}, {29, 29}, {25, 24},
                               {20, 27}, {16, 23}, {12, 26}};
    // The points run from right to left, taking over where the curve ended at x = 39, and
    // alternate between low and high to form the drips. In another order the outline would cross
    // itself.
    for (const auto& d : drips) cairo_line_to(cr, d[0], d[1]);
    cairo_close_path(cr);
    c.fillKeep(Colour::bytes(252, 248, 236));
    c.stroke(Colour::bytes(170, 160, 140), 0.8);
    Festive::hollySprig(c, 24, 12, 0.62);
}

// Only adds the limbs to the path and paints nothing, so the same lines can be stroked once wide
// for the outline and once narrower for the dough.
void gingerbreadLimbs(Canvas& c) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, 10, 25);
    cairo_line_to(cr, 17, 19);
    cairo_move_to(cr, 38, 25);
    cairo_line_to(cr, 31, 19);
    cairo_move_to(cr, 19, 29);
    cairo_line_to(cr, 15, 42);
    cairo_move_to(cr, 29, 29);
    cairo_line_to(cr, 33, 42);
}

// Adds head and body as a path, for the same double use as the limbs.
void gingerbreadTrunk(Canvas& c) {
    c.circle(24, 10, 7.5);
    c.roundedRect(16, 15, 16, 17, 5);
}

void gingerbreadMan(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour ginger = Colour::bytes(190, 110, 50);
    // Limbs are thick strokes: their outline first, the dough over it.
    gingerbreadLimbs(c);
    // Width 9 under the dough's 7 leaves an outline of 1 pixel on each side. Both outlines are
    // laid down before any dough, so no dark line remains where the limbs join the trunk.
    c.stroke(kOutline, 9.0);
    gingerbreadTrunk(c);
    c.stroke(kOutline, 2.0);
    gingerbreadLimbs(c);
    c.stroke(ginger, 7.0);
    gingerbreadTrunk(c);
    c.fillRadial(20, 12, 26, rounded(ginger));
    // Icing: eyes, smile, buttons and cuffs.
    c.circle(21.5, 8.5, 1.2);
    c.circle(26.5, 8.5, 1.2);
    c.fill(Colour::bytes(255, 255, 255));
    cairo_new_sub_path(cr);
    // With y pointing down, the arc from 0.3 to just under half a turn passes through the bottom
    // of the circle, which makes it a smile.
    cairo_arc(cr, 24, 11, 3.2, 0.3, kPiDouble - 0.3);
    c.stroke(Colour::bytes(255, 255, 255), 1.0);
    const Colour buttons[] = {Festive::berryRed(), Festive::hollyGreen(), Festive::berryRed()};
    for (int i = 0; i < 3; ++i) {
        c.circle(24, 19 + i * 4.5, 1.6);
        c.fill(buttons[i]);
    }
    const double cuffs[][4] = {
        {11, 22, 12, 26}, {37, 22, 36, 26}, {13, 39, 18, 40}, {35, 39, 30, 40}};
    for (const auto& cuff : cuffs) {
        cairo_move_to(cr, cuff[0], cuff[1]);
        cairo_line_to(cr, cuff[2], cuff[3]);
    }
    c.stroke(Colour::bytes(255, 255, 255), 1.1);
}

void burgerMeal(Canvas& c) {
    cairo_t* cr = c.cr();
    // Fries in a red box behind on the left, a drink behind on the right.
    for (int i = 0; i < 6; ++i) {
        // The fries are 2.6 wide at steps of 2.4, so they touch; their tops repeat the heights 5,
        // 7.5 and 10. The box drawn next covers the lower ends.
        const double x = 5 + i * 2.4;
        c.roundedRect(x, 5 + (i % 3) * 2.5, 2.6, 18, 1);
    }
    c.fillKeep(Colour::bytes(255, 210, 70));
    c.stroke(Colour::bytes(170, 120, 20), 0.6);
    c.polygon({{3, 15}, {21, 15}, {19, 32}, {5, 32}});
    solid(c, 12, 22, 10, Festive::berryRed());
    // The straw comes before the cup and lid so that they hide its lower end.
    cairo_move_to(cr, 38, 2);
    cairo_line_to(cr, 35, 12);
    c.stroke(Colour::bytes(240, 240, 240), 1.8);
    c.polygon({{28, 11}, {44, 11}, {42, 32}, {30, 32}});
    c.fillLinearKeep(28, 0, 44, 0,
                     {{0.0, Colour::bytes(120, 190, 255)}, {1.0, Colour::bytes(40, 100, 200)}});
    c.stroke(kOutline, 1.0);
    c.roundedRect(27, 9, 18, 3.5, 1.5);
    c.fill(Colour::bytes(250, 250, 250));
    // The burger in front: bottom bun, patty, cheese, lettuce, top bun.
    c.roundedRect(8, 38, 32, 7, 3);
    // The burger is stacked from the bottom up, each layer overlapping the one below, so that no
    // gap shows between them.
    solid(c, 24, 41, 16, kBun);
    c.roundedRect(7, 33, 34, 6, 3);
    solid(c, 24, 36, 17, Colour::bytes(110, 60, 30));
    // The lower edge alternates between y = 34 and 38 or 39, which gives the cheese corners that
    // hang over the patty.
    c.polygon({{7, 33}, {41, 33}, {37, 38}, {30, 34}, {22, 39}, {15, 34}});
    c.fill(kCheese);
    cairo_new_path(cr);
    // Eleven points from x = 6 to 42 make the wavy lettuce; the top bun, based at y = 31, then
    // hides its upper part.
    for (int i = 0; i <= 10; ++i) cairo_line_to(cr, 6 + i * 3.6, 31 + (i % 2) * 2.4);
    c.stroke(Colour::bytes(80, 190, 60), 2.6);
    cairo_new_path(cr);
    cairo_move_to(cr, 7, 31);
    cairo_curve_to(cr, 7, 17, 41, 17, 41, 31);
    cairo_close_path(cr);
    solid(c, 24, 25, 17, kBun);
    const double seeds[][2] = {{16, 24}, {22, 21}, {28, 22}, {33, 25}, {20, 27}, {27, 27}};
    for (const auto& s : seeds) c.ellipse(s[0], s[1], 1.3, 0.8);
    c.fill(Colour::bytes(255, 245, 210));
}

void drawFood(Canvas& c, int type) {
    switch (type) {
        case 0:
            drumstick(c);
            break;
        case 1:
            roastChicken(c);
            break;
        case 2:
            hotDog(c);
            break;
        case 3:
            pizzaSlice(c);
            break;
        case 4:
            doughnut(c);
            break;
        case 5:
            iceCream(c);
            break;
        case 6:
            pudding(c);
            break;
        case 7:
            gingerbreadMan(c);
            break;
        // Type 8 ends up here, and so would a further type without a case of its own.
        default:
            burgerMeal(c);
            break;
    }
}

}  // namespace

void FoodImages::add(ResourceSet& set) {
    // Five cells of 48 take 240 of the 256 columns, and the two rows that nine dishes need take 96
    // of the 128.
    Canvas canvas(256, 128);
    SkinIni skins;
    skins.addGrid(kCell, kCell, 5, kFoodTypes);
    for (int t = 0; t < kFoodTypes; ++t) {
        // The cell is read from the skin itself, so the picture and the rectangle written for it
        // cannot drift apart.
        const SkinRect& s = skins.skins()[size_t(t)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        drawFood(canvas, t);
        canvas.endCell();
    }
    set.addTexture(kFoodPath, canvas.image(), skins);
}
