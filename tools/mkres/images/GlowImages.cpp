/*
 * Draws glows, flares, two ring bands and a warning tape and adds each as a texture. The flares
 * are layered from a wide faint glow, rays or bolts over it and a small bright core that covers
 * the point where they meet. Images with several skins draw each one in its own cell, at the
 * rectangle given to the skin list. The bands and the tape are made to repeat along x, so their
 * left and right edges have to match.
 */
#include "images/GlowImages.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/SeededRandom.h"
#include "draw/SoftShapes.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kWhite{1.0, 1.0, 1.0, 1.0};

// Thin rays from the centre, brightest at the middle and fading out.
void rays(Canvas& c, double cx, double cy, double length, double width, int count, double rotation,
          const Colour& colour) {
    // Each ray is a thin spike along +x, turned into place: its width is half the thickness at the
    // centre, and the concave sides narrow to a point at the full length. With a count of 8 the
    // rays stand 45 degrees apart.
    cairo_t* cr = c.cr();
    for (int i = 0; i < count; ++i) {
        const double angle = rotation + 2 * kPiDouble * i / count;
        cairo_save(cr);
        cairo_translate(cr, cx, cy);
        cairo_rotate(cr, angle);
        cairo_move_to(cr, 0, -width);
        cairo_curve_to(cr, length * 0.3, -width * 0.4, length * 0.7, -width * 0.1, length, 0);
        cairo_curve_to(cr, length * 0.7, width * 0.1, length * 0.3, width * 0.4, 0, width);
        cairo_close_path(cr);
        // The gradient is set while the rotation is in force, so it runs along the ray whatever
        // its direction.
        c.fillLinear(0, 0, length, 0, {{0.0, colour}, {1.0, colour.withAlpha(0.0)}});
        cairo_restore(cr);
    }
}

void addCircleBlur(ResourceSet& set) {
    Canvas canvas(256, 128);
    SkinIni skins;
    // The rectangles are packed by hand into 256 x 128 and must not overlap. Their order gives the
    // skin numbers, and the hardness list below is read with the same index, so a new size needs
    // an entry in both.
    skins.add({0, 0, 128, 128});
    skins.add({128, 0, 64, 64});
    skins.add({192, 0, 32, 32});
    skins.add({224, 0, 32, 32});
    skins.add({192, 32, 16, 16});
    const double hardness[] = {0.15, 0.3, 0.1, 0.4, 0.2};
    for (int i = 0; i < GlowImages::kCircleBlurCount; ++i) {
        const SkinRect& s = skins.skins()[size_t(i)];
        const Colour colour = i == 4 ? Colour::bytes(255, 244, 220) : kWhite;
        canvas.beginCell(s.left, s.top, s.width, s.height);
        // The radius stops half a pixel short of the cell, 63.5 in the 128 pixel one, so the glow
        // does not run into the edge.
        SoftShapes::glow(canvas, s.width / 2.0, s.height / 2.0, s.width / 2.0 - 0.5, colour,
                         hardness[i]);
        canvas.endCell();
    }
    set.addTexture(GlowImages::kCircleBlurPath, canvas.image(), skins);
}

void addParticle(ResourceSet& set) {
    Canvas canvas(32, 32);
    // The wide glow is faint and the small one over it strong, which gives a bright core with a
    // soft halo.
    SoftShapes::glow(canvas, 16, 16, 15.5, kWhite.withAlpha(0.55));
    SoftShapes::glow(canvas, 16, 16, 7, kWhite, 0.35);
    set.addTexture(GlowImages::kParticlePath, canvas.image());
}

void addGlint(ResourceSet& set) {
    Canvas canvas(32, 32);
    SoftShapes::glow(canvas, 16, 16, 9, kWhite.withAlpha(0.6));
    rays(canvas, 16, 16, 15.5, 2.2, 4, 0.0, kWhite);
    // The second, shorter set is turned by an eighth of a circle and so fills the diagonals
    // between the first four rays.
    rays(canvas, 16, 16, 8, 1.4, 4, kPiDouble / 4, kWhite.withAlpha(0.8));
    SoftShapes::glow(canvas, 16, 16, 3.5, kWhite, 0.5);
    set.addTexture(GlowImages::kGlintPath, canvas.image());
}

void addFlareBig(ResourceSet& set) {
    Canvas canvas(64, 64);
    SoftShapes::glow(canvas, 32, 32, 31.5, kWhite.withAlpha(0.7), 0.05);
    rays(canvas, 32, 32, 31, 2.5, 8, 0.2, kWhite.withAlpha(0.8));
    // Half of the 45 degree spacing is added to the first set's rotation, so the short rays fall
    // midway between the long ones.
    rays(canvas, 32, 32, 22, 1.8, 8, 0.2 + kPiDouble / 8, kWhite.withAlpha(0.6));
    SoftShapes::glow(canvas, 32, 32, 12, kWhite, 0.45);
    set.addTexture(GlowImages::kFlareBigPath, canvas.image());
}

// A forked bolt from the centre outwards, for the crackling flare.
void crackle(Canvas& c, double cx, double cy, double angle, double length, SeededRandom& random) {
    cairo_t* cr = c.cr();
    cairo_move_to(cr, cx, cy);
    const int steps = 4;
    for (int i = 1; i <= steps; ++i) {
        const double r = length * i / steps;
        // The angle strays from the bolt's own direction, not from the previous point, so the bolt
        // jitters but cannot wander off. For a length of 12 the points lie 3, 6, 9 and 12 from the
        // centre, none more than about 4.1 to the side.
        const double a = angle + random.between(-0.35, 0.35);
        cairo_line_to(cr, cx + r * std::cos(a), cy + r * std::sin(a));
    }
    c.stroke(kWhite.withAlpha(0.85), 1.2);
}

void drawFlareSmall(Canvas& c, int kind) {
    const double centre = 16;
    switch (kind) {
        case 0:
            SoftShapes::glow(c, centre, centre, 15.5, kWhite.withAlpha(0.8), 0.1);
            SoftShapes::glow(c, centre, centre, 6, kWhite, 0.5);
            break;
        // The generator lives in this case and is passed on by reference, so the seven bolts draw
        // on one sequence and each gets a different shape. The braces give it a scope, without
        // which the later labels would jump over its initialisation.
        case 1: {
            SeededRandom random(911);
            SoftShapes::glow(c, centre, centre, 13, kWhite.withAlpha(0.6));
            for (int i = 0; i < 7; ++i)
                crackle(c, centre, centre, 2 * kPiDouble * i / 7 + random.between(-0.3, 0.3),
                        random.between(10, 15.5), random);
            SoftShapes::glow(c, centre, centre, 5, kWhite, 0.5);
            break;
        }
        case 2:
            SoftShapes::glow(c, centre, centre, 11, kWhite.withAlpha(0.7));
            rays(c, centre, centre, 15.5, 1.8, 4, 0.0, kWhite);
            rays(c, centre, centre, 9, 1.2, 4, kPiDouble / 4, kWhite.withAlpha(0.7));
            SoftShapes::glow(c, centre, centre, 4.5, kWhite, 0.5);
            break;
        default:
            SoftShapes::glow(c, centre, centre, 14, kWhite.withAlpha(0.65), 0.1);
            // Six rays starting at a quarter turn backwards: with y pointing down, the first one
            // points straight up.
            rays(c, centre, centre, 15.5, 2.0, 6, -kPiDouble / 2, kWhite.withAlpha(0.9));
            SoftShapes::glow(c, centre, centre, 5.5, kWhite, 0.5);
            break;
    }
}

void addFlareSmall(ResourceSet& set) {
    // The row is 128 pixels wide and holds four cells of 32, the same places that the grid gives
    // to the skins.
    Canvas canvas(128, 32);
    SkinIni skins;
    skins.addGrid(32, 32, 4, GlowImages::kFlareSmallCount);
    for (int i = 0; i < GlowImages::kFlareSmallCount; ++i) {
        canvas.beginCell(i * 32, 0, 32, 32);
        drawFlareSmall(canvas, i);
        canvas.endCell();
    }
    set.addTexture(GlowImages::kFlareSmallPath, canvas.image(), skins);
}

// Alpha across a band that is bright near both edges and dimmer between,
// fading out at the very rows of each edge.
Canvas::Stops edgeLitBand(const Colour& edge, const Colour& middle) {
    // The stops mirror each other about 0.5. In a band 32 pixels high the bright lines peak at
    // about 3.8 and 28.2, and the dimmer middle spans 9.6 to 22.4.
    return {{0.0, edge.withAlpha(0.0)}, {0.12, edge},  {0.3, middle},
            {0.5, middle.lighter(0.0)}, {0.7, middle}, {0.88, edge},
            {1.0, edge.withAlpha(0.0)}};
}

// The invincibility ring: each player's colour in a band with bright beads
// around it (the ring repeats the image six times). The ring wraps the
// texture's whole storage around itself, which is 256 wide: a narrower image
// would leave a gap in every repeat.
void addRing(ResourceSet& set) {
    constexpr int kWidth = 256, kBand = 32;
    // Indexed by skin number, so this list needs at least kRingCount entries.
    const Colour players[] = {Colour::bytes(0, 128, 255), Colour::bytes(255, 128, 0),
                              Colour::bytes(64, 255, 128), Colour::bytes(255, 0, 128)};
    Canvas canvas(kWidth, kBand * GlowImages::kRingCount);
    SkinIni skins;
    for (int p = 0; p < GlowImages::kRingCount; ++p) {
        skins.add({0, p * kBand, kWidth, kBand});
        canvas.beginCell(0, p * kBand, kWidth, kBand);
        const Colour colour = players[p].lighter(0.25);
        cairo_rectangle(canvas.cr(), 0, 0, kWidth, kBand);
        canvas.fillLinear(0, 0, 0, kBand,
                          edgeLitBand(colour.lighter(0.5).withAlpha(0.95), colour.withAlpha(0.35)));
        // Beads centred on x = 0 and x = kWidth wrap into one across the seam.
        for (double x : {0.0, double(kWidth) / 2, double(kWidth)}) {
            // An image has one whole bead in the middle and two halves at its ends, so six repeats
            // put twelve beads round the ring.
            canvas.ellipse(x, kBand / 2.0, 14, 9);
            // The gradient is round with radius 14, but the ellipse cuts it at 9 above and below.
            // A bead therefore fades out sideways, while at its top and bottom it still has an
            // alpha of about 0.43.
            canvas.fillRadial(x, kBand / 2.0, 14,
                              {{0.0, Colour{1, 1, 1, 0.9}},
                               {0.5, colour.withAlpha(0.6)},
                               {1.0, colour.withAlpha(0.0)}});
        }
        canvas.endCell();
    }
    set.addTexture(GlowImages::kRingPath, canvas.image(), skins);
}

// The colour changes only with y, so this band repeats without a seam at whatever width is chosen.
void addRing2(ResourceSet& set) {
    constexpr int kWidth = GlowImages::kRing2Width, kBand = 32;
    Canvas canvas(kWidth, kBand);
    cairo_rectangle(canvas.cr(), 0, 0, kWidth, kBand);
    canvas.fillLinear(0, 0, 0, kBand, edgeLitBand(kWhite, kWhite.withAlpha(0.3)));
    set.addTexture(GlowImages::kRing2Path, canvas.image());
}

// Light and dark diagonal stripes between two light border lines; the
// period divides the width, so the tape tiles, and the colour tints the
// light parts.
void addWarningStrip(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 32, kPeriod = 32;
    constexpr double kBorder = 4;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    // The whole tape is painted light first; what the stripes and lines leave uncovered forms the
    // light parts and the borders.
    cairo_rectangle(cr, 0, 0, kWidth, kHeight);
    canvas.fill(Colour::bytes(245, 245, 245));
    cairo_save(cr);
    // The clip leaves rows 5 to 27 for the stripes, which would otherwise run through the borders
    // to the tape's edges.
    cairo_rectangle(cr, 0, kBorder + 1, kWidth, kHeight - 2 * kBorder - 2);
    cairo_clip(cr);
    // Each dark stripe is half a period wide and leans right by the tape's height. The loop starts
    // one period early because the stripe from x = -32 comes in at the top from 0 to 16. With 256
    // / 32 = 8 whole periods, the right edge continues at the left one.
    for (int x = -kPeriod; x < kWidth + kPeriod; x += kPeriod)
        canvas.polygon({{x, kHeight},
                        {x + kPeriod / 2.0, kHeight},
                        {x + kPeriod / 2.0 + kHeight, 0},
                        {x + kHeight, 0}});
    canvas.fill(Colour::bytes(24, 24, 28));
    cairo_restore(cr);
    // At 4.5 and 27.5 a line one pixel wide fills exactly one row, just outside the clipped
    // stripes, and stays sharp.
    for (double y : {kBorder + 0.5, kHeight - kBorder - 0.5}) {
        cairo_move_to(cr, 0, y);
        cairo_line_to(cr, kWidth, y);
    }
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
    canvas.stroke(Colour::bytes(24, 24, 28), 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    set.addTexture(GlowImages::kWarningStripPath, canvas.image());
}

}  // namespace

void GlowImages::add(ResourceSet& set) {
    addCircleBlur(set);
    addParticle(set);
    addGlint(set);
    addFlareBig(set);
    addFlareSmall(set);
    addRing(set);
    addRing2(set);
    addWarningStrip(set);
}
