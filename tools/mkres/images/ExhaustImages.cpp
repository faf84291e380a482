#include "images/ExhaustImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kFlameLength = 64;
constexpr int kFlameHeight = 32;
constexpr double kRootX = kFlameLength / 2.0;
constexpr double kTipX = 2.0;

// The players' colours, as the rest of the game shows them.
const Colour kPlayers[ExhaustImages::kPlayerColours] = {
    Colour::bytes(0, 128, 255), Colour::bytes(255, 128, 0), Colour::bytes(64, 255, 128),
    Colour::bytes(255, 0, 128)};

// A tongue of flame: round at the root, tapering to the tip. The round end
// stops at the root, since the game stretches the flame about it with the
// thrust: anything beyond it would grow out in front of the ship.
void tongue(Canvas& c, double cy, double halfHeight, double tipX) {
    cairo_t* cr = c.cr();
    const double neck = kRootX - halfHeight;
    cairo_new_path(cr);
    cairo_move_to(cr, tipX, cy);
    cairo_curve_to(cr, tipX + (neck - tipX) * 0.5, cy - halfHeight * 0.35, neck - halfHeight,
                   cy - halfHeight, neck, cy - halfHeight);
    cairo_arc(cr, neck, cy, halfHeight, -kPiDouble / 2, kPiDouble / 2);
    cairo_curve_to(cr, neck - halfHeight, cy + halfHeight, tipX + (neck - tipX) * 0.5,
                   cy + halfHeight * 0.35, tipX, cy);
    cairo_close_path(cr);
}

void drawFlame(Canvas& c, const Colour& colour) {
    const double cy = kFlameHeight / 2.0;
    tongue(c, cy, 10.5, kTipX);
    c.fillLinear(kTipX, 0, kRootX, 0,
                 {{0.0, colour.withAlpha(0.0)},
                  {0.5, colour.withAlpha(0.45)},
                  {1.0, colour.withAlpha(0.8)}});
    tongue(c, cy, 6.5, kTipX + 8);
    c.fillLinear(kTipX + 8, 0, kRootX, 0,
                 {{0.0, colour.lighter(0.3).withAlpha(0.0)},
                  {0.5, colour.lighter(0.35)},
                  {1.0, colour.lighter(0.6)}});
    tongue(c, cy, 3.2, kTipX + 18);
    c.fillLinear(
        kTipX + 18, 0, kRootX, 0,
        {{0.0, Colour{1, 1, 1, 0}}, {0.6, Colour{1, 1, 1, 0.9}}, {1.0, Colour{1, 1, 1, 1}}});
}

void addFlames(ResourceSet& set) {
    Canvas canvas(kFlameLength, kFlameHeight * ExhaustImages::kPlayerColours);
    SkinIni skins;
    skins.addGrid(kFlameLength, kFlameHeight, 1, ExhaustImages::kPlayerColours);
    for (int p = 0; p < ExhaustImages::kPlayerColours; ++p) {
        canvas.beginCell(0, p * kFlameHeight, kFlameLength, kFlameHeight);
        drawFlame(canvas, kPlayers[p]);
        canvas.endCell();
    }
    set.addTexture(ExhaustImages::kFlamePath, canvas.image(), skins);
}

// A few overlapping soft clouds make the puff less perfectly round.
void addSmoke(ResourceSet& set) {
    constexpr int kSide = 32;
    Canvas canvas(kSide, kSide);
    SeededRandom random(23);
    for (int i = 0; i < 5; ++i) {
        const double angle = random.between(0, 2 * kPiDouble);
        const double reach = i == 0 ? 0.0 : random.between(3, 5);
        const double x = kSide / 2.0 + reach * std::cos(angle);
        const double y = kSide / 2.0 + reach * std::sin(angle);
        const double r = i == 0 ? 13.0 : random.between(7, 9);
        canvas.circle(x, y, r);
        canvas.fillRadial(x, y, r,
                          {{0.0, Colour::bytes(245, 245, 248, 150)},
                           {0.5, Colour::bytes(225, 228, 235, 90)},
                           {1.0, Colour::bytes(210, 214, 224, 0)}});
    }
    set.addTexture(ExhaustImages::kSmokePath, canvas.image());
}

}  // namespace

void ExhaustImages::add(ResourceSet& set) {
    addFlames(set);
    addSmoke(set);
}
