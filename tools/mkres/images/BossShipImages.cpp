/*
 * Draws five textures for the boss ships: a saucer with chasing lights, two tentacle strips, a set
 * of turret heads, the hen ship with a separate layer of cracks, and a round ship with four ports.
 * Each add function lays out its canvas, draws the pictures and hands the image to the resource
 * set; all but the round ship also pass skins. Plain cell coordinates are used here, with no
 * offset for a place on a larger figure. Parts are painted back to front, and metal gives most
 * hull parts the same shading and dark edge.
 */
#include "images/BossShipImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "images/ChickenParts.h"
#include "images/SmallChicken.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kUfoWidth = 192, kUfoHeight = 128;
constexpr int kGunWidth = 128, kGunHeight = 64;

const Colour kHull = Colour::bytes(170, 180, 200);
const Colour kDark = Colour::bytes(30, 34, 50);

void metal(Canvas& c, const Colour& colour, double y0, double y1) {
    // Shades the current path from light at y0 to dark at y1, so callers pass the shape's own top
    // and bottom. The stroke then uses up the path.
    c.fillLinearKeep(0, y0, 0, y1,
                     {{0.0, colour.lighter(0.5)}, {0.45, colour}, {1.0, colour.darker(0.45)}});
    c.stroke(kDark, 2.0);
}

void glass(Canvas& c, double cx, double cy, double r) {
    // Both stops are translucent, so whatever was painted before stays visible through the glass.
    // The light's centre is moved up and to the left to suggest a highlight.
    c.fillRadialKeep(cx - r * 0.3, cy - r * 0.4, r * 1.5,
                     {{0.0, Colour{0.85, 0.95, 1.0, 0.55}}, {1.0, Colour{0.3, 0.6, 0.9, 0.35}}});
    c.stroke(Colour::bytes(200, 230, 255), 2.0);
}

// The saucer: a dome with the pilot, a wide rim whose lights chase round by
// frame, and a glowing underside.
void ufo(Canvas& c, int frame) {
    cairo_t* cr = c.cr();
    const double cx = kUfoWidth / 2.0, cy = kUfoHeight / 2.0 + 6;
    c.ellipse(cx, cy + 16, 40, 12);
    c.fillRadial(cx, cy + 16, 42,
                 {{0.0, Colour::bytes(180, 255, 120, 230)}, {1.0, Colour::bytes(60, 200, 60, 0)}});
    c.ellipse(cx, cy + 6, 60, 18);
    metal(c, kHull.darker(0.2), cy - 6, cy + 24);
    // The pilot, a small chicken, in the dome.
    cairo_save(cr);
    // Read from the last call back: the pilot's body point moves to the origin, is enlarged 1.3
    // times there, and then goes to the dome. Scaling first would also enlarge its distance from
    // the origin.
    cairo_translate(cr, cx, cy - 22);
    cairo_scale(cr, 1.3, 1.3);
    cairo_translate(cr, -SmallChicken::kBodyX, -SmallChicken::kBodyY);
    SmallChicken::Look pilot;
    pilot.feathers = Colour::bytes(250, 250, 245);
    pilot.trim = Colour::bytes(40, 70, 50);
    pilot.hat = SmallChicken::Hat::cap;
    pilot.eyes = SmallChicken::Eyes::angry;
    SmallChicken::draw(c, pilot);
    cairo_restore(cr);
    cairo_new_sub_path(cr);
    cairo_arc(cr, cx, cy - 4, 44, kPiDouble, 2 * kPiDouble);
    cairo_close_path(cr);
    glass(c, cx, cy - 24, 44);
    // Painted after the dome, so the rim covers the dome's flat lower edge and the pilot's lower
    // part.
    c.ellipse(cx, cy, 88, 16);
    metal(c, kHull, cy - 16, cy + 16);
    c.ellipse(cx, cy - 3, 70, 8);
    c.stroke(kHull.darker(0.4), 1.5);
    constexpr int kLights = 12;
    for (int i = 0; i < kLights; ++i) {
        // Angles run over half a turn, and the sine is added to y, so the lights lie on the near
        // side of the rim only. The half step keeps them off the tips: the first is at cx - 77.3
        // and the last at cx + 77.3.
        const double a = kPiDouble * (i + 0.5) / kLights;
        // One light in four is lit. Frame 0 lights 0, 4 and 8, frame 1 lights 3, 7 and 11, so the
        // pattern moves one place to the left each frame and repeats after four.
        const bool bLit = (i + frame) % 4 == 0;
        const Colour light = bLit ? Colour::bytes(255, 250, 140) : Colour::bytes(120, 60, 40);
        c.circle(cx - std::cos(a) * 78, cy + std::sin(a) * 9, bLit ? 4.5 : 3.5);
        c.fillKeep(light);
        c.stroke(kDark, 1.0);
    }
}

void addUfo(ResourceSet& set) {
    Canvas canvas(512, 512);
    SkinIni skins;
    skins.addGrid(kUfoWidth, kUfoHeight, 2, BossShipImages::kUfoFrames);
    for (int f = 0; f < BossShipImages::kUfoFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // The modulo makes the last cell a copy of frame 0, so kUfoFrames must be at least 2. Two
        // columns of 128-pixel rows give the canvas room for 8 cells.
        ufo(canvas, f % (BossShipImages::kUfoFrames - 1));
        canvas.endCell();
    }
    set.addTexture(BossShipImages::kUfoPath, canvas.image(), skins);
}

// A ribbed hose along the strip, thinning towards its far end.
void tentacle(Canvas& c, double length, double height) {
    cairo_t* cr = c.cr();
    const double mid = height / 2.0;
    const Colour skin = Colour::bytes(120, 170, 110);
    cairo_move_to(cr, 0, mid - 8);
    cairo_line_to(cr, length, mid - 5);
    cairo_line_to(cr, length, mid + 5);
    cairo_line_to(cr, 0, mid + 8);
    cairo_close_path(cr);
    metal(c, skin, mid - 8, mid + 8);
    for (double x = 6; x < length - 2; x += 7) {
        // Follows the hose's own taper, from 8 at the root to 5 at the tip: halfway along it is
        // 6.5. Each rib stops 1 pixel short of the edge.
        const double half = 8 - 3 * x / length;
        cairo_move_to(cr, x, mid - half + 1);
        cairo_line_to(cr, x, mid + half - 1);
    }
    c.stroke(skin.darker(0.5), 1.4);
}

void addTentacles(ResourceSet& set) {
    constexpr int kLong = 112, kShort = 64, kHeight = 20;
    Canvas canvas(128, 64);
    SkinIni skins;
    // Each strip carries the full taper over its own length, so the short one is not a cut-off
    // copy of the long one. The second starts at row 32, leaving 12 clear rows between them.
    skins.add({0, 0, kLong, kHeight});
    skins.add({0, 32, kShort, kHeight});
    canvas.beginCell(0, 0, kLong, kHeight);
    tentacle(canvas, kLong, kHeight);
    canvas.endCell();
    canvas.beginCell(0, 32, kShort, kHeight);
    tentacle(canvas, kShort, kHeight);
    canvas.endCell();
    set.addTexture(BossShipImages::kTentaclePath, canvas.image(), skins);
}

// A turret head in its cell: the ball housing 16 behind the centre and the
// weapon reaching forward to reach.
void gun(Canvas& c, const Colour& tint, double reach, double barrel, bool bTube) {
    cairo_t* cr = c.cr();
    const double cx = kGunWidth / 2.0, cy = kGunHeight / 2.0, hx = cx - 16;
    // A tube flares from 9 to 15 pixels either side of the axis and ends in a dark mouth; it
    // ignores barrel, which is why its table entry can be 0.
    if (bTube) {
        c.polygon({{hx, cy - 9}, {cx + reach, cy - 15}, {cx + reach, cy + 15}, {hx, cy + 9}});
        metal(c, kHull, cy - 15, cy + 15);
        c.ellipse(cx + reach, cy, 4, 14);
        c.fillKeep(kDark);
        c.stroke(kDark, 1.0);
    } else {
        c.roundedRect(hx, cy - barrel, cx + reach - hx, barrel * 2, barrel * 0.6);
        metal(c, kHull, cy - barrel, cy + barrel);
        // The rings start 24 pixels from the housing's centre, clear of its radius of 16, and stop
        // before the muzzle. With reach 56 the muzzle is at 120, and the rings stand at 72, 81,
        // 90, 99 and 108.
        for (double x = hx + 24; x < cx + reach - 6; x += 9) {
            cairo_rectangle(cr, x, cy - barrel - 1.5, 4, barrel * 2 + 3);
        }
        c.fillKeep(tint);
        c.stroke(kDark, 1.0);
        c.circle(cx + reach - 2, cy, barrel * 0.8);
        c.fillRadial(cx + reach - 2, cy, barrel * 1.4,
                     {{0.0, Colour::bytes(255, 255, 255)}, {0.5, tint}, {1.0, tint.withAlpha(0)}});
    }
    // The housing is painted last to cover the back end of the weapon, which starts at the ball's
    // centre.
    c.circle(hx, cy, 16);
    metal(c, kHull.darker(0.15), cy - 16, cy + 16);
    c.circle(hx - 3, cy - 3, 7);
    c.fillRadial(hx - 3, cy - 3, 8, {{0.0, tint.lighter(0.7)}, {1.0, tint}});
}

void addLaserGuns(ResourceSet& set) {
    struct Head {
        Colour tint;
        double reach, barrel;
        bool bTube;
    };
    // One entry for each gun skin, in skin order, since the loop below uses the same index for
    // both.
    const Head heads[BossShipImages::kGunSkins] = {
        {Colour::bytes(90, 240, 60), 56, 6, false},  {Colour::bytes(240, 40, 40), 54, 8, false},
        {Colour::bytes(250, 220, 120), 20, 0, true}, {Colour::bytes(60, 160, 250), 44, 6, false},
        {Colour::bytes(170, 60, 250), 52, 7, false},
    };
    Canvas canvas(256, 256);
    SkinIni skins;
    skins.addGrid(kGunWidth, kGunHeight, 2, BossShipImages::kGunSkins);
    for (int i = 0; i < BossShipImages::kGunSkins; ++i) {
        const SkinRect& s = skins.skins()[size_t(i)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        gun(canvas, heads[i].tint, heads[i].reach, heads[i].barrel, heads[i].bTube);
        canvas.endCell();
    }
    set.addTexture(BossShipImages::kLaserGunPath, canvas.image(), skins);
}

// The mother-hen ship: a great egg-shaped hull (its hit circle of radius 90
// centred 25 below the skin's centre) with a hen's head, comb and wings of
// plating, and round windows.
constexpr int kHenCell = 256;
// Hull centre at (128, 153) in the cell. With the hull's half height of 94 it spans rows 59 to
// 247, so a taller hull or lower centre soon runs out of the 256-pixel cell.
constexpr double kHenX = kHenCell / 2.0, kHenY = kHenCell / 2.0 + 25;

void henHull(Canvas& c) {
    cairo_t* cr = c.cr();
    const Colour hull = Colour::bytes(236, 226, 204);
    for (int side = -1; side <= 1; side += 2) {
        cairo_save(cr);
        cairo_translate(cr, kHenX + side * 66, kHenY - 10);
        // A scale of -1 mirrors the wing, so one outline serves both sides. Its root, 66 from the
        // centre line, lies within the hull, which is painted later and hides the join.
        cairo_scale(cr, side, 1);
        cairo_move_to(cr, 0, -20);
        cairo_curve_to(cr, 28, -38, 46, -20, 50, 10);
        cairo_curve_to(cr, 36, 4, 28, 16, 18, 14);
        cairo_curve_to(cr, 10, 24, 0, 20, 0, 20);
        cairo_close_path(cr);
        metal(c, Colour::bytes(200, 120, 70), -40, 24);
        cairo_restore(cr);
    }
    ChickenParts::comb(c, kHenX, kHenY - 88, 40);
    c.ellipse(kHenX, kHenY, 86, 94);
    c.fillRadialKeep(kHenX - 30, kHenY - 36, 150,
                     {{0.0, hull.lighter(0.6)}, {0.5, hull}, {1.0, hull.darker(0.4)}});
    c.stroke(kDark, 3.0);
    // Plating seams and rivets.
    for (double y : {-40.0, 10.0, 55.0}) {
        // Half width of the hull ellipse at height y, so a seam ends on the hull's edge: at y =
        // -40 it is about 77.8. The root needs y to stay within 94 of the centre.
        const double half = 86 * std::sqrt(1 - (y / 94) * (y / 94));
        cairo_move_to(cr, kHenX - half, kHenY + y);
        cairo_curve_to(cr, kHenX - half * 0.5, kHenY + y + 10, kHenX + half * 0.5, kHenY + y + 10,
                       kHenX + half, kHenY + y);
    }
    c.stroke(hull.darker(0.35), 1.6);
    for (int i = 0; i < 5; ++i) {
        const double x = kHenX - 56 + i * 28;
        c.circle(x, kHenY + 30, 9);
        c.fillKeep(Colour::bytes(255, 220, 90));
        c.stroke(kDark, 2.0);
    }
    // The hen's face at the top of the hull.
    ChickenParts::eye(c, kHenX - 24, kHenY - 56, 14, 0.1, 0.25);
    ChickenParts::eye(c, kHenX + 24, kHenY - 56, 14, -0.1, 0.25);
    cairo_move_to(cr, kHenX - 44, kHenY - 78);
    cairo_line_to(cr, kHenX - 12, kHenY - 70);
    cairo_move_to(cr, kHenX + 44, kHenY - 78);
    cairo_line_to(cr, kHenX + 12, kHenY - 70);
    c.stroke(kDark, 4.0);
    ChickenParts::beak(c, kHenX, kHenY - 28, 30, 22, 0.0);
    c.ellipse(kHenX, kHenY + 84, 40, 10);
    c.fillRadial(kHenX, kHenY + 84, 44,
                 {{0.0, Colour::bytes(200, 120, 255, 220)}, {1.0, Colour::bytes(120, 40, 200, 0)}});
}

void henCracks(Canvas& c) {
    cairo_t* cr = c.cr();
    SeededRandom random(41);
    // Cracks run over the hull only.
    c.ellipse(kHenX, kHenY, 84, 92);
    // The clip is 2 pixels smaller than the hull on each side, which keeps the cracks off its
    // outline. They use the same centre as henHull, so this layer lines up when laid over it.
    cairo_clip(cr);
    const double starts[][2] = {{-50, -20}, {40, -70}, {60, 30}, {-30, 60}, {0, 0}};
    for (const auto& s : starts) {
        for (int branch = 0; branch < 4; ++branch) {
            double x = kHenX + s[0], y = kHenY + s[1];
            double a = random.between(0, 2 * kPiDouble);
            cairo_move_to(cr, x, y);
            for (int step = 0; step < 6; ++step) {
                // The turn adds to the current heading, at most 0.7 radians a step, so a crack
                // wanders without sharp reversals. Six steps of 9 pixels keep it within 54 of its
                // start.
                a += random.between(-0.7, 0.7);
                x += std::cos(a) * 9;
                y += std::sin(a) * 9;
                cairo_line_to(cr, x, y);
            }
        }
    }
    // The wide pale stroke goes down first and the dark one over it, leaving a 1-pixel light edge
    // on both sides of the crack.
    c.strokeKeep(Colour::bytes(255, 255, 255, 160), 4.0);
    c.stroke(Colour::bytes(40, 20, 10), 2.0);
}

void addMotherHen(ResourceSet& set) {
    Canvas canvas(2 * kHenCell, kHenCell);
    SkinIni skins;
    skins.addGrid(kHenCell, kHenCell, 2, 2);
    canvas.beginCell(0, 0, kHenCell, kHenCell);
    henHull(canvas);
    canvas.endCell();
    canvas.beginCell(kHenCell, 0, kHenCell, kHenCell);
    henCracks(canvas);
    canvas.endCell();
    set.addTexture(BossShipImages::kMotherHenPath, canvas.image(), skins);
}

void addSphereShip(ResourceSet& set) {
    constexpr int kSize = 256;
    constexpr double kC = kSize / 2.0, kR = 82;
    Canvas canvas(kSize, kSize);
    cairo_t* cr = canvas.cr();
    const Colour shell = Colour::bytes(110, 60, 150);
    for (int port = 0; port < 4; ++port) {
        cairo_save(cr);
        cairo_translate(cr, kC, kC);
        cairo_rotate(cr, port * kPiDouble / 2);
        // Drawn pointing right in a frame turned a quarter turn per port. The box runs from 68 to
        // 102 pixels from the centre, and the shell of radius 82, painted later, covers its inner
        // 14.
        canvas.roundedRect(kR - 14, -14, 34, 28, 6);
        metal(canvas, kHull, -14, 14);
        canvas.circle(kR + 18, 0, 8);
        canvas.fillRadial(kR + 18, 0, 12,
                          {{0.0, Colour::bytes(220, 255, 200)},
                           {0.6, Colour::bytes(80, 240, 80)},
                           {1.0, Colour::bytes(80, 240, 80, 0)}});
        cairo_restore(cr);
    }
    canvas.circle(kC, kC, kR);
    canvas.fillRadialKeep(kC - 30, kC - 34, kR * 1.7,
                          {{0.0, shell.lighter(0.6)}, {0.45, shell}, {1.0, shell.darker(0.6)}});
    canvas.stroke(kDark, 3.0);
    // Bands of panels that show the spin.
    cairo_save(cr);
    canvas.circle(kC, kC, kR - 2);
    cairo_clip(cr);
    for (double k : {-0.6, 0.0, 0.6}) {
        // The rings narrow towards the sides as lines on a ball do: half width 43 in the middle
        // and 18.4 at k = 0.6. Their full height and the straight lines below rely on the clip to
        // end at the shell.
        canvas.ellipse(kC + k * kR, kC, kR * (1 - std::fabs(k)) * 0.5 + 2, kR);
        canvas.stroke(shell.darker(0.45), 2.0);
    }
    for (double y : {-40.0, 40.0}) {
        cairo_move_to(cr, kC - kR, kC + y);
        cairo_line_to(cr, kC + kR, kC + y);
    }
    canvas.stroke(shell.darker(0.45), 2.0);
    cairo_restore(cr);
    canvas.circle(kC, kC, 24);
    canvas.fillRadialKeep(kC, kC, 26,
                          {{0.0, Colour::bytes(255, 255, 255)},
                           {0.4, Colour::bytes(255, 120, 230)},
                           {1.0, Colour::bytes(150, 20, 120)}});
    canvas.stroke(kDark, 2.5);
    canvas.ellipse(kC - 36, kC - 44, 18, 9);
    canvas.fill(Colour{1, 1, 1, 0.5});
    set.addTexture(BossShipImages::kSphereShipPath, canvas.image());
}

}  // namespace

void BossShipImages::add(ResourceSet& set) {
    addUfo(set);
    addTentacles(set);
    addLaserGuns(set);
    addMotherHen(set);
    addSphereShip(set);
}
