/*
 * Paints the clothed boss's wardrobe, one texture for each garment, plus the plucked body. Apart
 * from the gloves, the pieces go through addPiece, which sets up a cell at a given place on the
 * boss and calls a drawing function that works in the boss's coordinates. Those functions lay down
 * a path, usually paint it with cloth, and then add details over it. Since painting consumes the
 * path, a garment that needs its outline again as a clip builds it a second time with the same
 * numbers. The gloves have their own routine because they follow the wing's strip.
 */
#include "images/BossClothesImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "images/BossChickenShapes.h"
#include "images/ChickenParts.h"
#include "pack/ResourceSet.h"

namespace {

using Shapes = BossChickenShapes;

const Colour kSeam = Colour::bytes(30, 24, 30);

// One piece in a cell of its own size, centred at (x, y) of the boss.
void addPiece(ResourceSet& set, const char* path, int w, int h, double x, double y,
              void (*draw)(Canvas&)) {
    // The canvas is exactly the piece's cell, so anything drawn outside it is lost. The coat, 256
    // x 128 centred at y = 44, can show boss rows -20 to 108; its body outline is 132 wide, too
    // much for a 128-pixel cell.
    Canvas canvas(w, h);
    SkinIni skins;
    skins.add(Shapes::placed(0, 0, w, h, x, y));
    Shapes::enter(canvas, skins.skins()[0]);
    draw(canvas);
    canvas.endCell();
    set.addTexture(path, canvas.image(), skins);
}

// Fills the current path with cloth: a soft light from the upper left and a
// seam around it.
void cloth(Canvas& c, const Colour& colour, double top, double bottom) {
    // The gradient is fixed in the boss's coordinates, not fitted to the path, so callers pass the
    // top and bottom of the shape they built. The fill keeps the path for the seam, and the seam's
    // stroke uses it up.
    c.fillLinearKeep(-60, top, 40, bottom,
                     {{0.0, colour.lighter(0.25)}, {0.6, colour}, {1.0, colour.darker(0.3)}});
    c.stroke(kSeam, 2.0);
}

void mitten(Canvas& c, double x, double y, double size) {
    cairo_t* cr = c.cr();
    const Colour wool = Festive::berryRed();
    c.roundedRect(x - size * 0.5, y - size * 0.4, size * 0.85, size * 0.8, size * 0.35);
    c.ellipse(x + size * 0.1, y - size * 0.42, size * 0.16, size * 0.24);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    // The seam goes down first and the wool over it, which hides the half of the 2-pixel line that
    // lies inside the shape.
    c.strokeKeep(kSeam, 2.0);
    c.fill(wool);
    c.roundedRect(x - size * 0.62, y - size * 0.36, size * 0.22, size * 0.72, size * 0.08);
    c.fillKeep(Festive::snow());
    c.stroke(kSeam, 1.5);
    Festive::snowflake(c, x + size * 0.05, y + size * 0.02, size * 0.2, Festive::snow(), 1.4);
}

void addGloves(ResourceSet& set) {
    constexpr int kGlove = 48;
    // Strip x of the worn mitten. Skin 1's offset is measured from the strip's centre at x = 64,
    // giving 104 - 64 = 40, and its 6 is the drop below the strip's middle row used when the
    // gloved wing is drawn.
    constexpr double kTipX = 104;
    Canvas canvas(Shapes::kWingLength, 128);
    SkinIni skins;
    skins.add({0, 0, Shapes::kWingLength, Shapes::kWingHeight});
    // Drawn from the wing's hinge, the mitten alone sits where it is worn.
    skins.add({0, Shapes::kWingHeight, kGlove, kGlove, int(kTipX - Shapes::kWingLength / 2.0), 6});
    canvas.beginCell(0, 0, Shapes::kWingLength, Shapes::kWingHeight);
    Shapes::wing(canvas, Shapes::feathers());
    mitten(canvas, kTipX, Shapes::kWingHeight / 2.0 + 6, 38);
    canvas.endCell();
    canvas.beginCell(0, Shapes::kWingHeight, kGlove, kGlove);
    // The cuff reaches 0.62 * 38, about 23.6 pixels, left of the mitten's centre. The extra 2
    // pixels put its edge near x = 2.4, leaving room for the seam inside the cell.
    mitten(canvas, kGlove / 2.0 + 2, kGlove / 2.0, 38);
    canvas.endCell();
    set.addTexture(BossClothesImages::kGlovesPath, canvas.image(), skins);
}

void scarf(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour red = Festive::berryRed();
    // The tail hanging down the chest, then the band round the neck over it.
    cairo_move_to(cr, 12, 2);
    cairo_line_to(cr, 30, 2);
    cairo_line_to(cr, 38, 40);
    cairo_line_to(cr, 22, 42);
    cairo_close_path(cr);
    cloth(c, red, 0, 42);
    for (double x = 23; x <= 37; x += 3.5) {
        cairo_move_to(cr, x, 41);
        cairo_line_to(cr, x + 0.5, 48);
    }
    c.stroke(red.darker(0.2), 2.0);
    cairo_move_to(cr, -48, -10);
    cairo_curve_to(cr, -20, 2, 20, 2, 48, -10);
    cairo_line_to(cr, 50, 6);
    cairo_curve_to(cr, 20, 20, -20, 20, -50, 6);
    cairo_close_path(cr);
    cloth(c, red, -10, 20);
    // The outline is traced again as a clip, since cloth used up the first one. The slanted
    // stripes start above the band and end below it, and the clip trims them to its curved edges.
    cairo_save(cr);
    cairo_move_to(cr, -48, -10);
    cairo_curve_to(cr, -20, 2, 20, 2, 48, -10);
    cairo_line_to(cr, 50, 6);
    cairo_curve_to(cr, 20, 20, -20, 20, -50, 6);
    cairo_close_path(cr);
    cairo_clip(cr);
    for (double x = -52; x < 52; x += 14) {
        cairo_move_to(cr, x, -14);
        cairo_line_to(cr, x + 8, 22);
    }
    c.stroke(Festive::snow(), 4.0);
    cairo_restore(cr);
}

void cap(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour blue = Colour::bytes(40, 90, 200);
    const double top = Shapes::kHeadY - Shapes::kHeadRadius;
    cairo_new_sub_path(cr);
    // From pi to 2 pi is the upper half of the circle, because y points down. Its flat side lies
    // at top + 26 = -46, where the brim is painted over it.
    cairo_arc(cr, 0, top + 26, 36, kPiDouble, 2 * kPiDouble);
    cairo_close_path(cr);
    cloth(c, blue, top - 10, top + 26);
    for (double a : {-0.5, 0.0, 0.5}) {
        cairo_move_to(cr, 0, top - 9);
        cairo_line_to(cr, 36 * std::sin(a), top + 26 - 36 * std::cos(a) * 0.2);
    }
    c.stroke(blue.darker(0.4), 1.2);
    c.ellipse(0, top + 28, 34, 7);
    cloth(c, blue.darker(0.35), top + 20, top + 36);
    c.circle(0, top - 10, 4);
    c.fillKeep(blue.lighter(0.3));
    c.stroke(kSeam, 1.2);
    c.star(0, top + 10, 9, 4, 5);
    c.fill(Festive::snow());
}

void coat(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour green = Colour::bytes(36, 104, 66);
    // Grown by 6, against 3 for the shirt and 1.5 for the undershirt, so the coat reaches past the
    // layers under it.
    Shapes::bodyBelow(c, 6, -2);
    cloth(c, green, -2, 90);
    // Front edge, belt and buttons.
    cairo_move_to(cr, 4, 0);
    cairo_line_to(cr, 4, 88);
    c.stroke(green.darker(0.5), 2.0);
    cairo_save(cr);
    Shapes::bodyBelow(c, 6, -2);
    cairo_clip(cr);
    cairo_rectangle(cr, -70, 52, 140, 10);
    c.fillKeep(green.darker(0.45));
    c.stroke(kSeam, 1.2);
    for (double x : {-40.0, 28.0}) {
        c.roundedRect(x, 66, 16, 13, 3);
        c.stroke(green.darker(0.5), 1.6);
    }
    cairo_restore(cr);
    // The buttons skip the belt, which covers y = 52 to 62. They come after the restore, so the
    // body clip no longer applies to them.
    for (double y : {16.0, 34.0, 72.0}) {
        c.circle(12, y, 3.6);
        c.fillKeep(Festive::gold());
        c.stroke(Festive::gold().darker(0.5), 1.0);
    }
    // A fur collar at the neck.
    c.ellipse(0, 2, 44, 9);
    c.fillKeep(Festive::snow());
    c.stroke(Colour::bytes(150, 160, 190), 1.4);
}

void shirt(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour red = Colour::bytes(196, 56, 48);
    Shapes::bodyBelow(c, 3, 0);
    cloth(c, red, 0, 86);
    cairo_save(cr);
    Shapes::bodyBelow(c, 3, 0);
    cairo_clip(cr);
    // Tartan: dark bands both ways and thin light lines between them.
    for (double v = -64; v < 96; v += 20) {
        cairo_rectangle(cr, v, -10, 6, 110);
        cairo_rectangle(cr, -70, v + 20, 140, 6);
    }
    // All bands are filled as a single path, so the translucent colour is laid once and the
    // crossings come out no darker than the bands.
    c.fill(Colour::bytes(60, 20, 30, 110));
    for (double v = -54; v < 96; v += 20) {
        cairo_move_to(cr, v, -10);
        cairo_line_to(cr, v, 100);
        cairo_move_to(cr, -70, v + 20);
        cairo_line_to(cr, 70, v + 20);
    }
    c.stroke(Colour::bytes(250, 220, 120, 120), 1.0);
    cairo_restore(cr);
    cairo_move_to(cr, 0, 2);
    cairo_line_to(cr, 0, 86);
    c.stroke(kSeam, 1.4);
    for (double y : {14.0, 32.0, 50.0, 68.0}) {
        c.circle(4, y, 2.4);
        c.fill(Festive::snow());
    }
    for (int side = -1; side <= 1; side += 2) {
        c.polygon({{0, 0}, {side * 24.0, -2}, {side * 14.0, 14}});
        c.fillKeep(red.lighter(0.3));
        c.stroke(kSeam, 1.4);
    }
}

void undershirt(Canvas& c) {
    cairo_t* cr = c.cr();
    // The neckline is scooped out of the body's lower part.
    cairo_save(cr);
    // The neckline ellipse is centred on the body's cut at y = 4. Even-odd removes its lower half
    // from the cloth but would fill its upper half, which lies outside the body, so this clip
    // drops everything above y = 4.
    cairo_rectangle(cr, -80, 4, 160, 100);
    cairo_clip(cr);
    Shapes::bodyBelow(c, 1.5, 4);
    c.ellipse(0, 4, 22, 14);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cloth(c, Colour::bytes(246, 246, 240), 4, 86);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_restore(cr);
    cairo_save(cr);
    Shapes::bodyBelow(c, 1.5, 4);
    cairo_clip(cr);
    // The ribs start at y = 18, the lowest point of the scooped neckline (4 + 14), so none crosses
    // the opening.
    for (double x = -56; x < 60; x += 7) {
        cairo_move_to(cr, x, 18);
        cairo_line_to(cr, x, 90);
    }
    c.stroke(Colour::bytes(200, 200, 196), 1.0);
    cairo_restore(cr);
}

// The body's lower part grown by grow from the line y = top down, and two
// short legs reaching legBottom.
void lowerGarment(Canvas& c, double grow, double top, double legBottom) {
    // The body and both legs are left as one unpainted path, so a caller can paint it or use it as
    // a clip.
    Shapes::bodyBelow(c, grow, top);
    for (int side = -1; side <= 1; side += 2) {
        const double inner = side * 6.0, outer = side * 40.0;
        c.polygon({{inner, 70}, {outer, 66}, {outer * 0.95, legBottom}, {inner * 1.4, legBottom}});
    }
    cairo_set_fill_rule(c.cr(), CAIRO_FILL_RULE_WINDING);
}

void pants(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour denim = Colour::bytes(50, 80, 150);
    lowerGarment(c, 3, 44, 100);
    c.strokeKeep(kSeam, 2.0);
    c.fillLinear(-60, 44, 40, 100, {{0.0, denim.lighter(0.25)}, {1.0, denim.darker(0.25)}});
    c.polygon({{-2, 72}, {2, 72}, {0, 98}});
    c.fill(denim.darker(0.5));
    cairo_save(cr);
    // The belt is clipped to the body alone, so its ends follow the hips. The buckle comes after
    // the restore and stands 2 pixels above and below the belt.
    Shapes::bodyBelow(c, 3, 44);
    cairo_clip(cr);
    cairo_rectangle(cr, -70, 44, 140, 8);
    c.fill(Colour::bytes(110, 60, 30));
    cairo_restore(cr);
    c.roundedRect(-7, 42, 14, 12, 2);
    c.stroke(Festive::gold(), 2.2);
    for (int side = -1; side <= 1; side += 2) {
        cairo_move_to(cr, side * 18, 56);
        cairo_curve_to(cr, side * 22, 64, side * 30, 64, side * 36, 58);
    }
    c.stroke(Colour::bytes(230, 190, 90), 1.2);
}

void heart(Canvas& c, double x, double y, double size) {
    cairo_t* cr = c.cr();
    // Starts at the bottom tip, climbs the left lobe to the notch at y - 0.4 * size and returns
    // down the mirrored right lobe.
    cairo_move_to(cr, x, y + size * 0.8);
    cairo_curve_to(cr, x - size * 1.4, y - size * 0.2, x - size * 0.6, y - size * 1.2, x,
                   y - size * 0.4);
    cairo_curve_to(cr, x + size * 0.6, y - size * 1.2, x + size * 1.4, y - size * 0.2, x,
                   y + size * 0.8);
    c.fill(Festive::berryRed());
}

void underwear(Canvas& c) {
    cairo_t* cr = c.cr();
    lowerGarment(c, 2, 54, 88);
    cloth(c, Colour::bytes(250, 250, 250), 54, 88);
    cairo_save(cr);
    lowerGarment(c, 2, 54, 88);
    cairo_clip(cr);
    // Rows fall at y = 62, 74 and 86. Modulo 24 these give 14, 2 and 14, so only the middle row is
    // shifted, by 6 pixels, which staggers the hearts.
    for (double y = 62; y < 90; y += 12)
        for (double x = -44 + (int(y) % 24 == 2 ? 6 : 0); x < 50; x += 14) heart(c, x, y, 3.5);
    cairo_restore(cr);
    cairo_save(cr);
    Shapes::bodyBelow(c, 2, 54);
    cairo_clip(cr);
    cairo_rectangle(cr, -70, 54, 140, 6);
    c.fill(Colour::bytes(200, 200, 210));
    cairo_restore(cr);
}

void boots(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour rubber = Colour::bytes(90, 50, 30);
    const double x = Shapes::kFootX, y = Shapes::kFootY;
    // The visible stub of leg starts where Shapes::leg does, so it meets the body in the same
    // place. It ends at y - 16, 4 pixels below the boot's top edge, and the boot painted later
    // hides the end.
    cairo_move_to(cr, x - 6, y - 30);
    cairo_line_to(cr, x - 3, y - 16);
    c.stroke(ChickenParts::outline(), 9);
    cairo_move_to(cr, x - 6, y - 30);
    cairo_line_to(cr, x - 3, y - 16);
    c.stroke(ChickenParts::beakOrange(), 5.5);
    cairo_move_to(cr, x - 10, y - 20);
    cairo_line_to(cr, x + 5, y - 20);
    cairo_line_to(cr, x + 6, y + 4);
    cairo_curve_to(cr, x + 20, y + 4, x + 24, y + 10, x + 22, y + 15);
    cairo_line_to(cr, x - 12, y + 15);
    cairo_close_path(cr);
    cloth(c, rubber, y - 20, y + 15);
    c.roundedRect(x - 12, y - 22, 19, 6, 2);
    c.fillKeep(Festive::snow());
    c.stroke(kSeam, 1.2);
    cairo_rectangle(cr, x - 12, y + 11, 34, 4);
    c.fill(rubber.darker(0.5));
}

void naked(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour pink = Shapes::skin();
    Shapes::bodyPath(c, 0);
    ChickenParts::shade(c, pink, 0, Shapes::kBodyY, Shapes::kBodyRy, 3);
    // Goose bumps and the few feathers left.
    SeededRandom random(11);
    for (int i = 0; i < 60; ++i) {
        // The square root spreads the bumps evenly over the area instead of crowding them at the
        // centre, and 0.88 keeps them off the outline: a draw of 0.25 gives 0.5 * 0.88 = 0.44 of
        // the radius. The angle is drawn before the distance, and swapping the two changes the
        // pattern.
        const double a = random.between(0, 2 * kPiDouble), d = std::sqrt(random.next()) * 0.88;
        c.circle(std::cos(a) * Shapes::kBodyRx * d,
                 Shapes::kBodyY + std::sin(a) * Shapes::kBodyRy * d, 1.2);
    }
    c.fill(pink.darker(0.2));
    for (int side = -1; side <= 1; side += 2) {
        c.ellipse(side * 30, Shapes::kBodyY + 8, 9, 5);
        c.fill(Colour::bytes(240, 120, 130, 120));
    }
    // Position on the body and turn in radians. The ellipse sits above its pivot, so small turns
    // leave it pointing up, while 2.4, about 138 degrees, points the last one downwards.
    const double stubs[][3] = {{-8, -24, -0.3}, {10, -26, 0.4}, {-40, 60, 2.4}};
    for (const auto& s : stubs) {
        cairo_save(cr);
        cairo_translate(cr, s[0], s[1]);
        cairo_rotate(cr, s[2]);
        c.ellipse(0, -6, 3, 8);
        c.fillKeep(Shapes::feathers());
        c.stroke(ChickenParts::outline(), 1.2);
        cairo_restore(cr);
    }
}

}  // namespace

void BossClothesImages::add(ResourceSet& set) {
    // The same centre and 64 x 64 size as the foot's skin in chickenBoss, so the boot can take its
    // place without moving.
    const double foot[2] = {Shapes::kFootX, Shapes::kFootY - 6};
    addGloves(set);
    addPiece(set, kScarfPath, 128, 64, 0, 12, scarf);
    addPiece(set, kBootsPath, 64, 64, foot[0], foot[1], boots);
    addPiece(set, kCapPath, 128, 64, 0, -74, cap);
    addPiece(set, kPantsPath, 128, 64, 0, 70, pants);
    addPiece(set, kCoatPath, 256, 128, 0, 44, coat);
    addPiece(set, kShirtPath, 256, 128, 0, 42, shirt);
    addPiece(set, kUnderwearPath, 128, 64, 0, 70, underwear);
    addPiece(set, kUndershirtPath, 128, 128, 0, 42, undershirt);
    addPiece(set, kNakedPath, 256, 128, 0, Shapes::kBodyY, naked);
}
