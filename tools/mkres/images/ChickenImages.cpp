/*
 * Builds the chicken sprite sheets from SmallChicken's figure and a few shapes drawn here with
 * Cairo, and adds each finished image to a ResourceSet. The sheets with several skins share one
 * routine: lay out a SkinIni grid, draw each skin in its cell's own coordinates between beginCell
 * and endCell, then register the image together with the grid. Wings are placed from
 * SmallChicken's body and shoulder constants, in the wing beat as well as on the balloon chicken,
 * so they follow the body if those constants change. Each sheet has its own canvas, so no drawing
 * state passes between them.
 */
#include "images/ChickenImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "images/ChickenParts.h"
#include "images/SmallChicken.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kCell = SmallChicken::kCell;
// Wider than a body cell to leave room for spread wings; five such cells take 480 of the sheet's
// 512 pixels.
constexpr int kWingCellWidth = 96;
constexpr int kBalloonCell = 128;
constexpr int kFeatherCell = 32;
constexpr int kBalloonsAtStart = 5;

// One colour per planet group of three bodies.
const Colour kPlanetFeathers[] = {
    Colour::bytes(250, 250, 245), Colour::bytes(250, 214, 90),  Colour::bytes(176, 110, 60),
    Colour::bytes(130, 160, 210), Colour::bytes(245, 140, 50),  Colour::bytes(110, 190, 90),
    Colour::bytes(170, 110, 210), Colour::bytes(245, 150, 185),
};
// Indexed together with kPlanetFeathers, so both tables need one entry for each group of three
// bodies: (25 - 1) / 3 = 8.
const Colour kPlanetTrims[] = {
    Colour::bytes(40, 110, 220), Colour::bytes(30, 150, 80),  Colour::bytes(240, 200, 60),
    Colour::bytes(230, 60, 60),  Colour::bytes(60, 60, 170),  Colour::bytes(200, 40, 150),
    Colour::bytes(250, 170, 40), Colour::bytes(40, 170, 190),
};

// Splits the skin number into a colour group (skin / 3) and an outfit (skin % 3). Skin 14 is group
// 4 with remainder 2: orange feathers, beanie and scarf. Remainder 0 keeps the default hat of
// Look.
SmallChicken::Look bodyLook(int skin) {
    SmallChicken::Look look;
    // The golden skin has to return before the tables are read, since 24 / 3 = 8 lies past their
    // last entry.
    if (skin == ChickenImages::kBodySkins - 1) {
        look.feathers = Festive::gold();
        look.hat = SmallChicken::Hat::crown;
        return look;
    }
    look.feathers = kPlanetFeathers[skin / 3];
    look.trim = kPlanetTrims[skin / 3];
    if (skin % 3 == 1) look.hat = SmallChicken::Hat::santa;
    if (skin % 3 == 2) {
        look.hat = SmallChicken::Hat::beanie;
        look.bScarf = true;
    }
    return look;
}

void addBodies(ResourceSet& set) {
    // Eight columns of 64 pixels and four rows; the golden chicken stands alone in the last row.
    Canvas canvas(512, 256);
    SkinIni skins;
    skins.addGrid(kCell, kCell, 8, ChickenImages::kBodySkins);
    for (int i = 0; i < ChickenImages::kBodySkins; ++i) {
        const SkinRect& s = skins.skins()[size_t(i)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        SmallChicken::draw(canvas, bodyLook(i));
        canvas.endCell();
    }
    set.addTexture(ChickenImages::kBodyPath, canvas.image(), skins);
}

// One wing from the shoulder outwards to side (-1 left, +1 right), raised by
// lift radians.
void wing(Canvas& c, double shoulderX, double shoulderY, int side, double lift) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    cairo_translate(cr, shoulderX, shoulderY);
    // The mirroring comes before the turn, so one outline drawn towards +x serves both sides and
    // both rise alike. The angle is negated because y points down: with lift 0.75 a point 23 out
    // along the wing ends up about 16.8 outwards and 15.7 up.
    cairo_scale(cr, side, 1);
    cairo_rotate(cr, -lift);
    const Colour feather = Colour::bytes(246, 244, 236);
    cairo_move_to(cr, -2, -5);
    cairo_curve_to(cr, 8, -9, 18, -7, 23, -2);
    // Three feather tips along the trailing edge.
    cairo_curve_to(cr, 22, 1, 20, 2, 18, 2);
    cairo_curve_to(cr, 18, 5, 15, 7, 12, 6);
    cairo_curve_to(cr, 11, 9, 7, 10, 5, 8);
    cairo_curve_to(cr, 1, 9, -2, 5, -2, -5);
    cairo_close_path(cr);
    c.fillLinearKeep(0, -8, 0, 9, {{0.0, feather}, {1.0, feather.darker(0.22)}});
    c.stroke(ChickenParts::outline(), 1.4);
    cairo_move_to(cr, 6, 1);
    cairo_line_to(cr, 17, -1);
    cairo_move_to(cr, 4, 4);
    cairo_line_to(cr, 11, 3);
    c.stroke(Colour::bytes(150, 150, 160), 0.9);
    cairo_restore(cr);
}

void addWings(ResourceSet& set) {
    Canvas canvas(512, 128);
    SkinIni skins;
    skins.addGrid(kWingCellWidth, kCell, 5, ChickenImages::kWingFrames);
    // Half the extra width, 16 pixels, moves the body's coordinates into the wider cell so that
    // both frames keep a common centre.
    const double centreShift = (kWingCellWidth - kCell) / 2.0;
    for (int f = 0; f < ChickenImages::kWingFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        // Runs evenly from -0.65 in frame 0 to 0.95 in frame 7, about 0.23 radians a step.
        // Multiplying by 1.6 first keeps the division in floating point.
        const double lift = -0.65 + 1.6 * f / (ChickenImages::kWingFrames - 1);
        canvas.beginCell(s.left, s.top, s.width, s.height);
        for (int side = -1; side <= 1; side += 2)
            wing(canvas, centreShift + SmallChicken::kBodyX + side * SmallChicken::kShoulderDx,
                 SmallChicken::kShoulderY, side, lift);
        canvas.endCell();
    }
    set.addTexture(ChickenImages::kWingsPath, canvas.image(), skins);
}

void addBlink(ResourceSet& set) {
    Canvas canvas(kCell, kCell);
    SmallChicken::drawShutEyes(canvas);
    set.addTexture(ChickenImages::kBlinkPath, canvas.image());
}

// The string is drawn first, from just under the balloon to the shared knot, so that the balloon's
// small tied end covers where it starts.
void balloon(Canvas& c, double x, double y, const Colour& colour, double knotX, double knotY) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, x, y + 15);
    cairo_curve_to(cr, x - 3, y + 24, knotX + 3, knotY - 14, knotX, knotY);
    c.stroke(Colour::bytes(90, 90, 100), 1.0);
    c.ellipse(x, y, 11.5, 14.5);
    c.fillRadialKeep(x - 4, y - 5, 18,
                     {{0.0, colour.lighter(0.6)}, {0.4, colour}, {1.0, colour.darker(0.35)}});
    c.stroke(colour.darker(0.6), 1.2);
    c.polygon({{x - 2.5, y + 16.5}, {x + 2.5, y + 16.5}, {x, y + 13.5}});
    c.fill(colour.darker(0.3));
    c.ellipse(x - 4, y - 6, 2.5, 4);
    c.fill(Colour{1, 1, 1, 0.6});
}

void addBalloons(ResourceSet& set) {
    struct Place {
        double x, y;
        Colour colour;
    };
    // Lost from the outside in, so the middle one goes last.
    const Place places[kBalloonsAtStart] = {
        {64, 18, Festive::berryRed()},         {50, 28, Colour::bytes(60, 140, 240)},
        {78, 28, Colour::bytes(250, 200, 40)}, {37, 42, Colour::bytes(80, 200, 90)},
        {91, 42, Colour::bytes(200, 80, 220)},
    };
    Canvas canvas(512, 256);
    SkinIni skins;
    skins.addGrid(kBalloonCell, kBalloonCell, 4, ChickenImages::kBalloonStages);
    // The chicken's body centre sits 30 pixels below the skin's centre, where
    // its hit circle is.
    const double chickenLeft = kBalloonCell / 2.0 - SmallChicken::kBodyX;
    // Subtracting SmallChicken's own body position turns the wanted body centre into the origin of
    // the chicken's frame, which is what draw() and the shoulder offsets are measured from.
    const double chickenTop = kBalloonCell / 2.0 + 30 - SmallChicken::kBodyY;
    const double knotX = kBalloonCell / 2.0, knotY = chickenTop + 20;
    for (int stage = 0; stage < ChickenImages::kBalloonStages; ++stage) {
        const SkinRect& s = skins.skins()[size_t(stage)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // Stage 0 keeps all five balloons and stage 5 none. Since only indices below kept are
        // drawn, the order of places decides which balloon goes next.
        const int kept = kBalloonsAtStart - stage;
        for (int b = kBalloonsAtStart - 1; b >= 0; --b)
            if (b < kept) balloon(canvas, places[b].x, places[b].y, places[b].colour, knotX, knotY);
        // Both wings up, holding the strings; thrown up in fright once the
        // last balloon is gone.
        for (int side = -1; side <= 1; side += 2)
            wing(canvas, chickenLeft + SmallChicken::kBodyX + side * SmallChicken::kShoulderDx,
                 chickenTop + SmallChicken::kShoulderY, side, kept > 0 ? 0.75 : 1.1);
        // Moves the origin only now, because the wing calls above already add chickenLeft and
        // chickenTop themselves. Drawing the body after the wings lets it cover their shoulder
        // ends.
        cairo_translate(canvas.cr(), chickenLeft, chickenTop);
        SmallChicken::Look look;
        look.feathers = kPlanetFeathers[0];
        look.trim = Festive::berryRed();
        look.bScarf = true;
        look.eyes = kept > 0 ? SmallChicken::Eyes::open : SmallChicken::Eyes::scared;
        SmallChicken::draw(canvas, look);
        canvas.endCell();
    }
    set.addTexture(ChickenImages::kBalloonPath, canvas.image(), skins);
}

void addIntroBoss(ResourceSet& set) {
    // One picture of a single cell, so it is registered without a SkinIni, as the blink is.
    Canvas canvas(kCell, kCell);
    SmallChicken::Look look;
    look.feathers = kPlanetFeathers[0];
    look.trim = Colour::bytes(40, 90, 60);
    look.hat = SmallChicken::Hat::cap;
    look.bScarf = true;
    look.eyes = SmallChicken::Eyes::angry;
    SmallChicken::draw(canvas, look);
    set.addTexture(ChickenImages::kIntroBossPath, canvas.image());
}

// A feather seen at turn angle: its vane narrows to the quill edge-on and
// shows its shaded back for the second half of the turn.
void feather(Canvas& c, double angle) {
    cairo_t* cr = c.cr();
    const double squeeze = std::cos(angle);
    // The lower limit keeps a sliver of vane visible edge-on and keeps the scale below away from
    // zero, which Cairo rejects as an invalid matrix.
    const double width = std::max(0.12, std::fabs(squeeze));
    // The cosine is negative between a quarter and three quarters of the turn, and the darker back
    // shows there; at half a turn the vane is at full width again.
    const Colour face = squeeze >= 0 ? Colour::bytes(252, 250, 244) : Colour::bytes(214, 210, 200);
    cairo_save(cr);
    cairo_translate(cr, kFeatherCell / 2.0, kFeatherCell / 2.0);
    cairo_rotate(cr, -0.7);
    cairo_save(cr);
    cairo_scale(cr, 1, width);
    cairo_move_to(cr, -11, 0);
    cairo_curve_to(cr, -6, -7, 6, -7, 13, -1);
    cairo_curve_to(cr, 6, 6, -6, 7, -11, 0);
    cairo_close_path(cr);
    // Undoes the squeeze before painting. The path keeps its narrowed shape, while the pen regains
    // its even width, so the outline does not thin out with the vane.
    cairo_restore(cr);
    c.fillKeep(face);
    c.stroke(Colour::bytes(120, 115, 110), 1.0);
    cairo_move_to(cr, -14, 0);
    cairo_line_to(cr, 12, 0);
    c.stroke(Colour::bytes(150, 130, 100), 1.1);
    cairo_restore(cr);
}

void addFeather(ResourceSet& set) {
    Canvas canvas(128, 128);
    SkinIni skins;
    skins.addGrid(kFeatherCell, kFeatherCell, 4, ChickenImages::kFeatherFrames);
    // Eight steps of 45 degrees make the turn. The remainder sends frame 8 back to angle 0, so it
    // repeats frame 0 exactly and a loop closes without a jump.
    const int turnFrames = ChickenImages::kFeatherFrames - 1;
    for (int f = 0; f < ChickenImages::kFeatherFrames; ++f) {
        const SkinRect& s = skins.skins()[size_t(f)];
        canvas.beginCell(s.left, s.top, s.width, s.height);
        feather(canvas, 2 * kPiDouble * (f % turnFrames) / turnFrames);
        canvas.endCell();
    }
    set.addTexture(ChickenImages::kFeatherPath, canvas.image(), skins);
}

}  // namespace

void ChickenImages::add(ResourceSet& set) {
    addBodies(set);
    addWings(set);
    addBlink(set);
    addBalloons(set);
    addIntroBoss(set);
    addFeather(set);
}
