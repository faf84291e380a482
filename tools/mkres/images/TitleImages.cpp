/*
 * Draws the logo, its holiday line and the splash picture as textures made of lettering and simple
 * shapes. A line of the logo is drawn twice, into two cells of equal size: a halo without letters
 * for the back, then bevelled letters for the front. The two only line up when laid over each
 * other because both passes use the same text, centre and size, so a change to one must be made to
 * the other. The order in which skins are added gives them their numbers.
 */
#include "images/TitleImages.h"

#include <string>

#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kLogoWidth = 512;
constexpr int kTitleHeight = 128;
constexpr int kLineHeight = 64;
// A line of this width leaves (512 - 470) / 2 = 21 units on either side, room for the halo, whose
// widest stroke of 22 reaches 11 units beyond the letters.
constexpr double kLineMaxWidth = 470;

// A soft halo around the current path: wide, faint strokes under narrower
// ones.
void glow(Canvas& c, const Colour& colour, double width) {
    // Each stroke is 0.7 times as wide as the last, so a width of 40 gives eleven strokes and 22
    // gives nine. Close to the letters all eleven overlap and build up to about 85% opacity, while
    // the outer edge has the 16% of a single stroke. The path must survive every stroke and is
    // dropped only after the loop.
    for (double w = width; w > 1.0; w *= 0.7) c.strokeKeep(colour.withAlpha(0.16), w);
    cairo_new_path(c.cr());
}

// Bevelled letters: a drop shadow, a dark and a gold outline, a vertical
// gradient fill and a gloss over their upper half.
void bevelledText(Canvas& c, const std::string& text, double cx, double cy, double size,
                  const Canvas::Stops& body, const Colour& rim) {
    cairo_t* cr = c.cr();
    c.textPath(text, cx + size * 0.04, cy + size * 0.05, size, true);
    c.fill(Colour{0, 0, 0, 0.55});
    c.textPath(text, cx, cy, size, true);
    // Strokes are centred on the outline and the fill then covers their inner halves. At size 104
    // the dark one shows to 6.2 units outside the letters and the rim to 2.6, so the wider has to
    // come first.
    c.strokeKeep(Colour::bytes(16, 10, 30), size * 0.12);
    c.strokeKeep(rim, size * 0.05);
    c.fillLinearKeep(0, cy - size * 0.4, 0, cy + size * 0.4, body);
    // The letters become the clip, so that the gloss rectangle shows only inside them; restoring
    // lifts the clip for whatever is drawn next.
    cairo_save(cr);
    cairo_clip(cr);
    cairo_rectangle(cr, 0, cy - size * 0.5, kLogoWidth, size * 0.42);
    c.fillLinear(0, cy - size * 0.5, 0, cy - size * 0.08,
                 {{0.0, Colour{1, 1, 1, 0.55}}, {1.0, Colour{1, 1, 1, 0.05}}});
    cairo_restore(cr);
}

void titleBack(Canvas& c) {
    c.textPath("ZRK", kLogoWidth / 2.0, kTitleHeight / 2.0, 104, true);
    glow(c, Colour::bytes(255, 190, 80), 40);
    // Sparkles scattered around the title.
    SeededRandom random(3);
    // The fixed seed puts the sparkles in the same places on every run. x and y are drawn in
    // statements of their own because C++ leaves the order of evaluating arguments open, and
    // another order would move the stars.
    for (int i = 0; i < 14; ++i) {
        const double x = random.between(90, kLogoWidth - 90);
        const double y = random.between(12, kTitleHeight - 12);
        c.star(x, y, random.between(3, 7), 1.2, 4);
        c.fill(Colour::bytes(255, 240, 200, 200));
    }
}

void titleFront(Canvas& c) {
    const Canvas::Stops chrome = {{0.0, Colour::bytes(255, 255, 255)},
                                  {0.45, Colour::bytes(160, 200, 255)},
                                  {0.55, Colour::bytes(40, 70, 170)},
                                  {1.0, Colour::bytes(140, 190, 255)}};
    bevelledText(c, "ZRK", kLogoWidth / 2.0, kTitleHeight / 2.0, 104, chrome, Festive::gold());
    // An egg streaking past like a comet, under the title's right end.
    cairo_t* cr = c.cr();
    // The tail is a thin triangle that fades in from its tip at x = 338 towards the egg, which is
    // drawn afterwards and overlaps its wide end.
    cairo_move_to(cr, 338, 104);
    cairo_line_to(cr, 430, 78);
    cairo_line_to(cr, 432, 92);
    cairo_close_path(cr);
    c.fillLinear(338, 0, 432, 0,
                 {{0.0, Colour::bytes(255, 200, 80, 0)}, {1.0, Colour::bytes(255, 220, 120, 220)}});
    cairo_save(cr);
    cairo_translate(cr, 440, 84);
    cairo_rotate(cr, -0.3);
    c.ellipse(0, 0, 13, 10);
    c.fillRadialKeep(-4, -4, 16,
                     {{0.0, Colour::bytes(255, 255, 250)}, {1.0, Colour::bytes(220, 205, 170)}});
    c.stroke(Colour::bytes(90, 70, 40), 1.5);
    cairo_restore(cr);
}

void lineBack(Canvas& c, const std::string& text, const Colour& colour) {
    const double size = c.fittingSize(text, kLineMaxWidth, 34, true);
    c.textPath(text, kLogoWidth / 2.0, kLineHeight / 2.0, size, true);
    glow(c, colour, 22);
}

void lineFront(Canvas& c, const std::string& text, const Canvas::Stops& body, const Colour& rim) {
    const double size = c.fittingSize(text, kLineMaxWidth, 34, true);
    bevelledText(c, text, kLogoWidth / 2.0, kLineHeight / 2.0, size, body, rim);
}

const Canvas::Stops kSnowText = {{0.0, Colour::bytes(255, 255, 255)},
                                 {1.0, Colour::bytes(170, 200, 240)}};

void addLogo(ResourceSet& set) {
    Canvas canvas(kLogoWidth, 2 * kTitleHeight + 4 * kLineHeight);
    SkinIni skins;
    skins.addGrid(kLogoWidth, kTitleHeight, 1, 2);
    canvas.beginCell(0, 0, kLogoWidth, kTitleHeight);
    titleBack(canvas);
    canvas.endCell();
    canvas.beginCell(0, kTitleHeight, kLogoWidth, kTitleHeight);
    titleFront(canvas);
    canvas.endCell();
    const char* lines[] = {"EGGS FROM OUTER SPACE", "THE ARCADE SPACE SHOOTER"};
    for (int i = 0; i < 2; ++i) {
        // The title's two cells end at 256, so the lines start at 256 and 384, each with its back
        // cell above its front cell. That gives skins 2 and 3, then 4 and 5, and the last cell
        // ends at 512, the canvas height.
        const int top = 2 * kTitleHeight + 2 * i * kLineHeight;
        skins.add({0, top, kLogoWidth, kLineHeight});
        skins.add({0, top + kLineHeight, kLogoWidth, kLineHeight});
        canvas.beginCell(0, top, kLogoWidth, kLineHeight);
        lineBack(canvas, lines[i], Colour::bytes(120, 180, 255));
        canvas.endCell();
        canvas.beginCell(0, top + kLineHeight, kLogoWidth, kLineHeight);
        lineFront(canvas, lines[i], kSnowText, Colour::bytes(90, 140, 220));
        canvas.endCell();
    }
    set.addTexture(TitleImages::kLogoPath, canvas.image(), skins);
}

void addLogoHoliday(ResourceSet& set) {
    const std::string line = "CHRISTMAS EDITION";
    Canvas canvas(kLogoWidth, 2 * kLineHeight);
    SkinIni skins;
    skins.addGrid(kLogoWidth, kLineHeight, 1, 2);
    canvas.beginCell(0, 0, kLogoWidth, kLineHeight);
    lineBack(canvas, line, Festive::berryRed().lighter(0.3));
    canvas.endCell();
    canvas.beginCell(0, kLineHeight, kLogoWidth, kLineHeight);
    const Canvas::Stops red = {{0.0, Colour::bytes(255, 120, 120)},
                               {0.5, Festive::berryRed()},
                               {1.0, Festive::berryRed().darker(0.4)}};
    lineFront(canvas, line, red, Festive::gold());
    // Measures the line with the same arguments lineFront used, to find where its letters end. If
    // half were 150, the snow would run from 108 to 404 and the sprigs would sit at 90 and 422.
    const double size = canvas.fittingSize(line, kLineMaxWidth, 34, true);
    const double half = canvas.textWidth(line, size, true) / 2;
    Festive::snowCap(canvas, kLogoWidth / 2.0 - half + 2, kLogoWidth / 2.0 + half - 2,
                     kLineHeight / 2.0 - size * 0.36, 4.0, 5);
    Festive::hollySprig(canvas, kLogoWidth / 2.0 - half - 16, kLineHeight / 2.0, 1.1);
    Festive::hollySprig(canvas, kLogoWidth / 2.0 + half + 16, kLineHeight / 2.0, 1.1);
    canvas.endCell();
    set.addTexture(TitleImages::kLogoHolidayPath, canvas.image(), skins);
}

// The maker's mark on the splash screen: a gold emblem over the name.
void addVantorel(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    Canvas canvas(kWidth, kHeight);
    canvas.circle(kWidth / 2.0, 40, 32);
    canvas.fillRadialKeep(kWidth / 2.0 - 10, 30, 46,
                          {{0.0, Colour::bytes(70, 90, 170)}, {1.0, Colour::bytes(10, 16, 50)}});
    canvas.stroke(Festive::gold(), 3.0);
    // The gradient below spans 42 - 24 = 18 to 42 + 24 = 66, the star's full reach, so it has to
    // follow when the star is moved or resized.
    canvas.star(kWidth / 2.0, 42, 24, 10, 5);
    canvas.fillLinearKeep(
        0, 18, 0, 66, {{0.0, Festive::gold().lighter(0.5)}, {1.0, Festive::gold().darker(0.3)}});
    canvas.stroke(Festive::gold().darker(0.5), 1.2);
    canvas.centredText("VANTOREL", kWidth / 2.0, 96, 30, true, Colour::bytes(230, 236, 250),
                       Colour::bytes(20, 24, 50), 4.0);
    canvas.centredText("G A M E S", kWidth / 2.0, 119, 11, false, Festive::gold());
    set.addTexture(TitleImages::kVantorelPath, canvas.image());
}

}  // namespace

void TitleImages::add(ResourceSet& set) {
    addLogo(set);
    addLogoHoliday(set);
    addVantorel(set);
}
