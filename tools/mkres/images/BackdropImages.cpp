/*
 * Draws four pictures with cairo and stores them in the resource set: two square tiles that
 * repeat, one large galaxy scene and one small snowflake. Each function paints its own canvas from
 * back to front and then hands the image over, three as JPEG and the snowflake as an ordinary
 * texture. The scattered details come from random generators with fixed seeds, so each run draws
 * the same picture. That makes the number and order of random draws part of the result: adding,
 * removing or moving one changes everything drawn after it.
 */
#include "images/BackdropImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kTile = 256;
constexpr int kQuality = 90;
constexpr int kGalaxyWidth = 800;
constexpr int kGalaxyHeight = 600;

void paintSky(Canvas& c, const Colour& top, const Colour& bottom) {
    cairo_rectangle(c.cr(), 0, 0, c.width(), c.height());
    c.fillLinear(0, 0, 0, c.height(), {{0.0, top}, {1.0, bottom}});
}

// A star with a soft halo; the brightest get four short spikes.
void star(Canvas& c, double x, double y, double size, const Colour& colour) {
    // The halo reaches 2.5 times the size and the spikes 4 times, which sets how far a star can
    // spill over a tile's edge.
    c.circle(x, y, size * 2.5);
    c.fillRadial(x, y, size * 2.5, {{0.0, colour.withAlpha(0.5)}, {1.0, colour.withAlpha(0.0)}});
    c.circle(x, y, size * 0.6);
    c.fill(colour.lighter(0.5));
    // In the star tile, size passes 1.3 when r cubed is above 0.5, so for r above about 0.79, or
    // roughly one star in five.
    if (size > 1.3) {
        cairo_t* cr = c.cr();
        cairo_move_to(cr, x - size * 4, y);
        cairo_line_to(cr, x + size * 4, y);
        cairo_move_to(cr, x, y - size * 4);
        cairo_line_to(cr, x, y + size * 4);
        c.stroke(colour.withAlpha(0.6), 0.6);
    }
}

Colour starColour(SeededRandom& random) {
    // One draw decides the colour: below 0.15 warm, from 0.15 to 0.3 bluish, and otherwise nearly
    // white.
    const double tint = random.next();
    if (tint < 0.15) return Colour::bytes(255, 220, 180);
    if (tint < 0.3) return Colour::bytes(190, 210, 255);
    return Colour::bytes(240, 240, 255);
}

// Stars scattered over one tile, each drawn again across the edges it
// crosses, so that copies laid side by side meet without a seam.
void addStarfield(ResourceSet& set) {
    Canvas canvas(kTile, kTile);
    // Both ends of the gradient are the same colour, since a real gradient would show a line where
    // one tile's bottom meets the next one's top.
    paintSky(canvas, Colour::bytes(2, 4, 16), Colour::bytes(2, 4, 16));
    SeededRandom random(11);
    for (int i = 0; i < 140; ++i) {
        const double x = random.between(0, kTile), y = random.between(0, kTile);
        const double r = random.next();
        // Cubing favours small stars: r = 0.5 gives a size of 0.7, while r = 1 would give 2.1.
        const double size = 0.5 + r * r * r * 1.6;
        const Colour tint = starColour(random);
        const Colour colour = tint.withAlpha(0.5 + 0.5 * random.next());
        // The nine copies cover edges and corners. A star at x = 2 is drawn again at x = 258,
        // where its left half shows at the right edge. One ring of copies is enough, because the
        // longest spike is under 9 pixels.
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                star(canvas, x + dx * kTile, y + dy * kTile, size, colour);
    }
    set.addJpegTexture(BackdropImages::kStarfieldPath, canvas.image(), kQuality);
}

// Stars drawn out into streaks by the speed, wrapping top to bottom.
void addHyperspace(ResourceSet& set) {
    Canvas canvas(kTile, kTile);
    paintSky(canvas, Colour::bytes(0, 0, 0), Colour::bytes(0, 0, 0));
    cairo_t* cr = canvas.cr();
    SeededRandom random(12);
    for (int i = 0; i < 70; ++i) {
        const double x = random.between(0, kTile), y = random.between(0, kTile);
        const double length = random.between(20, 90);
        const double width = random.between(0.6, 2.0);
        const Colour colour =
            Colour::bytes(170, 210, 255).mix(Colour::bytes(255, 255, 255), random.next());
        // A streak from y = 200 with length 80 ends at 280, below the tile; its copy from -56 to
        // 24 fills in the missing 24 rows at the top.
        for (int dy = -1; dy <= 1; ++dy) {
            for (int dx = -1; dx <= 1; ++dx) {
                const double sx = x + dx * kTile, sy = y + dy * kTile;
                cairo_move_to(cr, sx, sy);
                cairo_line_to(cr, sx, sy + length);
                // Gradient coordinates are absolute, so each copy needs its own gradient starting
                // at its own sy. The streak goes from clear at the top to 0.9 opaque at the
                // bottom.
                cairo_pattern_t* fade = cairo_pattern_create_linear(0, sy, 0, sy + length);
                cairo_pattern_add_color_stop_rgba(fade, 0.0, colour.r, colour.g, colour.b, 0.0);
                cairo_pattern_add_color_stop_rgba(fade, 1.0, colour.r, colour.g, colour.b, 0.9);
                cairo_set_source(cr, fade);
                cairo_set_line_width(cr, width);
                cairo_stroke(cr);
                // The context holds its own reference to the source, so this gives up only the one
                // made by the create call.
                cairo_pattern_destroy(fade);
            }
        }
    }
    set.addJpegTexture(BackdropImages::kHyperspacePath, canvas.image(), kQuality);
}

// A barred spiral of dust and stars, seen at a slant, on a field of stars.
void addGalaxy(ResourceSet& set) {
    Canvas canvas(kGalaxyWidth, kGalaxyHeight);
    paintSky(canvas, Colour::bytes(4, 2, 14), Colour::bytes(2, 4, 18));
    cairo_t* cr = canvas.cr();
    SeededRandom random(13);
    for (int i = 0; i < 500; ++i) {
        const double r = random.next();
        // One draw per statement: the order in which a call's arguments are
        // worked out is the compiler's choice, and the picture must not be.
        const double x = random.between(0, kGalaxyWidth);
        const double y = random.between(0, kGalaxyHeight);
        const Colour tint = starColour(random);
        star(canvas, x, y, 0.4 + r * r * r * 1.4, tint.withAlpha(0.4 + 0.6 * random.next()));
    }
    // Points pass through these transforms in reverse order: flattened to 0.62 of their height,
    // then turned by 0.35 radians, then moved to the middle. The code below can therefore treat
    // the galaxy as a round disc about (0, 0).
    cairo_save(cr);
    cairo_translate(cr, kGalaxyWidth / 2.0, kGalaxyHeight / 2.0);
    cairo_rotate(cr, -0.35);
    cairo_scale(cr, 1.0, 0.62);
    // Dust glowing along the arms, then the stars in them.
    for (int arm = 0; arm < 2; ++arm) {
        for (int i = 0; i < 1600; ++i) {
            const double t = random.next();
            const double radius = 30 + 330 * t;
            // The second arm starts half a turn from the first. The logarithm winds tightly near
            // the core and loosens outwards, reaching 4.2 * ln(3.2), about 4.9 radians, at t = 1.
            // The random scatter shrinks from 0.42 radians at the core to 0.07 at the tip.
            const double angle = arm * kPiDouble + 4.2 * std::log(1 + 2.2 * t) +
                                 random.between(-0.35, 0.35) * (1.2 - t);
            const double spread = random.between(-1, 1) * (10 + 22 * t);
            const double x = (radius + spread) * std::cos(angle),
                         y = (radius + spread) * std::sin(angle);
            // Drawn for each star though only one in four uses it; moving it into the condition
            // would shift the later random draws. The glows are very faint, at 0.05, and build up
            // where they overlap.
            const Colour dust =
                Colour::bytes(120, 140, 255).mix(Colour::bytes(255, 150, 210), random.next() * 0.6);
            if (i % 4 == 0) {
                canvas.circle(x, y, 10 + 14 * (1 - t));
                canvas.fillRadial(x, y, 10 + 14 * (1 - t),
                                  {{0.0, dust.withAlpha(0.05)}, {1.0, dust.withAlpha(0.0)}});
            }
            canvas.circle(x, y, random.between(0.5, 1.4));
            canvas.fill(
                Colour::bytes(230, 235, 255).withAlpha(0.35 + 0.65 * (1 - t) * random.next()));
        }
    }
    // The core goes on last, over the inner ends of the arms. The transform is still active, so
    // this circle comes out as a tilted ellipse, 120 by about 74 in radius.
    canvas.circle(0, 0, 120);
    canvas.fillRadial(0, 0, 120,
                      {{0.0, Colour::bytes(255, 250, 230, 255)},
                       {0.15, Colour::bytes(255, 220, 160, 200)},
                       {0.5, Colour::bytes(200, 150, 200, 60)},
                       {1.0, Colour::bytes(100, 80, 200, 0)}});
    cairo_restore(cr);
    set.addJpegTexture(BackdropImages::kGalaxyPath, canvas.image(), kQuality);
}

void addSnowflake(ResourceSet& set) {
    // No sky is painted here and the picture is not stored as JPEG, which has no alpha channel, so
    // the area round the flake can stay clear.
    Canvas canvas(64, 64);
    canvas.circle(32, 32, 30);
    canvas.fillRadial(
        32, 32, 30,
        {{0.0, Colour::bytes(200, 225, 255, 90)}, {1.0, Colour::bytes(200, 225, 255, 0)}});
    // The translucent blue flake lies under the white one, which has the same centre and radius
    // but half the last argument, and so leaves a blue rim.
    Festive::snowflake(canvas, 32, 32, 27, Colour::bytes(150, 190, 240, 160), 6.0);
    Festive::snowflake(canvas, 32, 32, 27, Colour::bytes(255, 255, 255), 3.0);
    set.addTexture(BackdropImages::kSnowflakePath, canvas.image());
}

}  // namespace

void BackdropImages::add(ResourceSet& set) {
    addStarfield(set);
    addHyperspace(set);
    addGalaxy(set);
    addSnowflake(set);
}
