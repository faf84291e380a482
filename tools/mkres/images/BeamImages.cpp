/*
 * Draws the textures for beams, most of them a glowing horizontal band with extra light laid on
 * top. Glow::band paints the base, and then pulses, streaks, a jagged bolt or a noise mask add the
 * detail that gives the band its movement. Textures that repeat sideways must match at their left
 * and right edges, which is done with periods that divide the width, with copies shifted by one
 * width, or with noise that wraps. The random generators have fixed seeds, so the order of their
 * draws is part of each picture.
 */
#include "images/BeamImages.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Glow.h"
#include "draw/SeededRandom.h"
#include "pack/ResourceSet.h"

namespace {

const Colour kLaserOrange = Colour::bytes(255, 110, 20);
const Colour kZapGreen = Colour::bytes(40, 255, 60);
const Colour kLightningBlue = Colour::bytes(90, 220, 255);
const Colour kPlasmaPink = Colour::bytes(235, 70, 255);

// Brighter pulses every period pixels along the band, so that a scrolling
// texture shows its movement; period divides the image width.
void pulses(Canvas& c, double top, double height, double period, double strength) {
    cairo_t* cr = c.cr();
    // The gradient covers one period and is clear at both ends, so its repeats join without a
    // step. Without the repeat mode there would be a single pulse at the left.
    cairo_pattern_t* along = cairo_pattern_create_linear(0, 0, period, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.0, 1, 1, 1, 0);
    cairo_pattern_add_color_stop_rgba(along, 0.5, 1, 1, 1, strength);
    cairo_pattern_add_color_stop_rgba(along, 1.0, 1, 1, 1, 0);
    cairo_pattern_set_extend(along, CAIRO_EXTEND_REPEAT);
    // Only the alpha of this pattern counts, as it serves as a mask: full strength on the band's
    // middle line, falling to nothing at its top and bottom.
    cairo_pattern_t* across = cairo_pattern_create_linear(0, top, 0, top + height);
    cairo_pattern_add_color_stop_rgba(across, 0.0, 0, 0, 0, 0);
    cairo_pattern_add_color_stop_rgba(across, 0.5, 0, 0, 0, 1);
    cairo_pattern_add_color_stop_rgba(across, 1.0, 0, 0, 0, 0);
    // The save and restore pair keeps this clip local. It narrows any clip the caller has set,
    // which addThickLaser relies on, and the caller's clip is back afterwards.
    cairo_save(cr);
    cairo_rectangle(cr, 0, top, c.width(), height);
    cairo_clip(cr);
    cairo_set_source(cr, along);
    cairo_mask(cr, across);
    cairo_restore(cr);
    cairo_pattern_destroy(along);
    cairo_pattern_destroy(across);
}

void addLasers(ResourceSet& set) {
    constexpr int kWidth = BeamImages::kRepeatWidth;
    Canvas canvas(kWidth, 64);
    SkinIni skins;
    // The bands start at rows 0, 9, 22 and 39, and the last ends at row 62, so with the clear rows
    // they just fill the 64-pixel canvas. Changing a height means checking the canvas height too.
    const int heights[BeamImages::kLaserLevels] = {8, 12, 16, 24};
    int top = 0;
    for (int k = 0; k < BeamImages::kLaserLevels; ++k) {
        // The skin rectangle covers the band alone, without the clear row beneath it.
        skins.add({0, top, kWidth, heights[k]});
        // k / 3.0 runs from 0 to 1 over four levels, so the divisor must change along with
        // kLaserLevels.
        Glow::band(canvas, top, heights[k], kLaserOrange.mix(Colour::bytes(255, 40, 20), k / 3.0),
                   0.18 + 0.04 * k);
        pulses(canvas, top, heights[k], 32, 0.25 + 0.1 * k);
        // A row of clear pixels keeps the bands apart when the texture is
        // filtered.
        top += heights[k] + 1;
    }
    set.addTexture(BeamImages::kLaserPath, canvas.image(), skins);
}

void addGreenZap(ResourceSet& set) {
    Canvas canvas(BeamImages::kRepeatWidth, 16);
    Glow::band(canvas, 0, 16, kZapGreen, 0.2);
    pulses(canvas, 0, 16, 32, 0.35);
    set.addTexture(BeamImages::kLaserGreenPath, canvas.image());
}

void addThickLaser(ResourceSet& set) {
    constexpr int kLength = 256, kHeight = 32;
    constexpr double kRadius = 12;
    Canvas canvas(kLength, kHeight);
    cairo_t* cr = canvas.cr();
    const double cy = kHeight / 2.0;
    // Outlines a capsule from two half circles; cairo joins the end of the first arc to the start
    // of the second with a straight line. The caps are centred at x = 242 and x = 14, leaving 2
    // clear pixels at each end, and the shape spans rows 4 to 28.
    cairo_new_sub_path(cr);
    cairo_arc(cr, kLength - kRadius - 2, cy, kRadius, -kPiDouble / 2, kPiDouble / 2);
    cairo_arc(cr, kRadius + 2, cy, kRadius, kPiDouble / 2, 3 * kPiDouble / 2);
    cairo_close_path(cr);
    // The clip has to be set before the band and pulses are painted, as it is what rounds off
    // their ends.
    cairo_clip(cr);
    Glow::band(canvas, cy - kRadius, 2 * kRadius, kZapGreen, 0.3);
    pulses(canvas, cy - kRadius, 2 * kRadius, 32, 0.3);
    cairo_reset_clip(cr);
    set.addTexture(BeamImages::kThickLaserPath, canvas.image());
}

// A fan of light: a soft glow with streaks of light that drift outwards as
// the game scrolls the texture. Streaks that cross the right edge come back
// in on the left, so the texture repeats seamlessly.
void addTaperBeam(ResourceSet& set, const char* path, const Colour& colour, uint32_t seed) {
    constexpr int kWidth = BeamImages::kTaperScrollPeriod, kHeight = 64;
    Canvas canvas(kWidth, kHeight);
    // The fan is lit almost to its edges, where the beam still hits.
    cairo_rectangle(canvas.cr(), 0, 0, kWidth, kHeight);
    canvas.fillLinear(0, 0, 0, kHeight,
                      {{0.0, colour.withAlpha(0.0)},
                       {0.1, colour.withAlpha(0.5)},
                       {0.42, colour.lighter(0.3).withAlpha(0.8)},
                       {0.5, Colour{1, 1, 1, 1}},
                       {0.58, colour.lighter(0.3).withAlpha(0.8)},
                       {0.9, colour.withAlpha(0.5)},
                       {1.0, colour.withAlpha(0.0)}});
    // Each beam colour passes its own seed, so the streaks differ from one texture to the next.
    SeededRandom random(seed);
    for (int i = 0; i < 18; ++i) {
        const double x = random.between(0, kWidth);
        const double y = kHeight / 2.0 + random.between(-20, 20);
        const double length = random.between(30, 90);
        const double thick = random.between(1.0, 2.5);
        const Colour light = colour.lighter(0.6).withAlpha(random.between(0.3, 0.7));
        // All random values are drawn before this loop, so the three copies are identical and the
        // parts cut off at one edge match those at the other. Only x needs copies, because the
        // centres stay between y = 12 and y = 52.
        for (double shift : {-double(kWidth), 0.0, double(kWidth)})
            Glow::blob(canvas, x + shift, y, length / 2, thick, light, 0.0);
    }
    set.addTexture(path, canvas.image());
}

// The bolt zig-zags across the band and meets itself at the two edges.
void addLightning(ResourceSet& set) {
    constexpr int kWidth = BeamImages::kRepeatWidth, kHeight = 32, kSteps = 24;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    SeededRandom random(41);
    std::vector<std::pair<double, double>> bolt;
    for (int i = 0; i < kSteps; ++i)
        bolt.push_back({kWidth * double(i) / kSteps, kHeight / 2.0 + random.between(-7, 7)});
    // The closing point lies at the full width with the height of the first point, so the bolt
    // leaves on the right exactly where it enters on the left.
    bolt.push_back({double(kWidth), bolt.front().second});
    // Short side forks from a few of the bends.
    std::vector<std::pair<std::pair<double, double>, std::pair<double, double>>> forks;
    // Forks grow from bends 2, 6, 10, 14, 18 and 22.
    for (int i = 2; i < kSteps; i += 4) {
        const double dy = random.between(-1, 1) < 0 ? -1 : 1;
        const double y = bolt[size_t(i)].second;
        // Bends lie between y = 9 and y = 23. With y = 23 and reach = 7 the fork would end at 30,
        // past the limit of 28, so it is turned round to end at 16.
        const double reach = dy * random.between(5, 8);
        // Forks stay inside the band, turning back from its edge.
        const double end = (y + reach < 4 || y + reach > kHeight - 4) ? y - reach : y + reach;
        forks.push_back({bolt[size_t(i)], {bolt[size_t(i)].first + random.between(8, 14), end}});
    }
    Glow::band(canvas, 0, kHeight, kLightningBlue.withAlpha(0.45), 0.0);
    // Painted from wide and faint to thin and nearly white, so that each pass leaves the edge of
    // the one before showing as a glow.
    const std::pair<Colour, double> passes[] = {{kLightningBlue.withAlpha(0.35), 7.0},
                                                {kLightningBlue, 3.2},
                                                {Colour::bytes(240, 252, 255), 1.3}};
    for (const auto& [colour, width] : passes) {
        for (double shift : {-double(kWidth), 0.0, double(kWidth)}) {
            cairo_move_to(cr, bolt[0].first + shift, bolt[0].second);
            for (const auto& [x, y] : bolt) cairo_line_to(cr, x + shift, y);
            for (const auto& [from, to] : forks) {
                cairo_move_to(cr, from.first + shift, from.second);
                cairo_line_to(cr, to.first + shift, to.second);
            }
        }
        // One stroke covers the bolt, its forks and all three copies. Stroking them separately
        // would paint the translucent pass twice where they overlap, leaving brighter spots at the
        // joints and the seam.
        canvas.stroke(colour, width);
    }
    set.addTexture(BeamImages::kLightningPath, canvas.image());
}

constexpr int kPlasmaWidth = BeamImages::kRepeatWidth;
constexpr int kPlasmaHeight = 32;

void addPlasmaSmooth(ResourceSet& set) {
    Canvas canvas(kPlasmaWidth, kPlasmaHeight);
    Glow::band(canvas, 0, kPlasmaHeight, kPlasmaPink, 0.25);
    pulses(canvas, 0, kPlasmaHeight, 64, 0.3);
    set.addTexture(BeamImages::kPlasmaSmoothPath, canvas.image());
}

// Value noise on a lattice that wraps round horizontally, smoothly blended
// between lattice points.
class WrappingNoise {
public:
    WrappingNoise(int columns, int rows, uint32_t seed) : _columns(columns), _rows(rows) {
        SeededRandom random(seed);
        // There is one more line of values than rows, because the last row of cells needs a lower
        // edge to blend towards. Columns need no extra, since they wrap: 8 columns and 2 rows take
        // 24 values.
        for (int i = 0; i < columns * (rows + 1); ++i) _values.push_back(random.next());
    }
    // x in lattice cells (wrapping), y in [0, rows].
    double at(double x, double y) const {
        // At y equal to rows the cell index is held at the last row and fy becomes 1, which reads
        // the bottom line instead of running past the values.
        const int x0 = int(std::floor(x)), y0 = std::min(int(y), _rows - 1);
        const double fx = smooth(x - x0), fy = smooth(y - y0);
        const double top = lerp(value(x0, y0), value(x0 + 1, y0), fx);
        const double bottom = lerp(value(x0, y0 + 1), value(x0 + 1, y0 + 1), fx);
        return lerp(top, bottom, fy);
    }

private:
    // The curve is flat at 0 and 1, so neighbouring cells meet without a visible crease; t = 0.25
    // gives about 0.16.
    static double smooth(double t) { return t * t * (3 - 2 * t); }
    static double lerp(double a, double b, double t) { return a + (b - a) * t; }
    double value(int x, int y) const {
        // The remainder of a negative number is negative in C++, hence the second step: with 8
        // columns, x = -1 becomes 7 and x = 8 becomes 0.
        const int wrapped = ((x % _columns) + _columns) % _columns;
        return _values[size_t(y * _columns + wrapped)];
    }

    int _columns;
    int _rows;
    std::vector<double> _values;
};

// The locked beam boils: the smooth band under bright, turbulent blotches.
void addPlasmaNoise(ResourceSet& set) {
    Canvas canvas(kPlasmaWidth, kPlasmaHeight);
    Glow::band(canvas, 0, kPlasmaHeight, kPlasmaPink.darker(0.15), 0.1);
    const WrappingNoise coarse(8, 2, 5), fine(16, 4, 6);
    cairo_surface_t* mask =
        cairo_image_surface_create(CAIRO_FORMAT_A8, kPlasmaWidth, kPlasmaHeight);
    unsigned char* data = cairo_image_surface_get_data(mask);
    // Cairo may pad the rows of an A8 surface, so rows must be stepped by the stride and not by
    // the width.
    const int stride = cairo_image_surface_get_stride(mask);
    for (int y = 0; y < kPlasmaHeight; ++y) {
        const double v = (y + 0.5) / kPlasmaHeight;
        // Fades the blotches out towards the top and bottom of the band, with full strength in the
        // middle.
        const double across = std::pow(std::sin(kPiDouble * v), 2.0);
        for (int x = 0; x < kPlasmaWidth; ++x) {
            const double u = (x + 0.5) / kPlasmaWidth;
            // The factors 8, 2, 16 and 4 must equal the lattice sizes given above; then u runs
            // exactly once round the columns and the left edge meets the right.
            const double n = 0.65 * coarse.at(u * 8, v * 2) + 0.35 * fine.at(u * 16, v * 4);
            // Stretches the contrast: noise up to 0.3 gives nothing, 0.5 gives 0.56, and from
            // about 0.66 it is full. The clamp also keeps the byte written below within 0 to 255.
            const double bright = std::clamp((n - 0.3) * 2.8, 0.0, 1.0) * across;
            data[y * stride + x] = static_cast<unsigned char>(std::lround(bright * 255));
        }
    }
    // Cairo must be told that the pixels were written directly before it uses the surface again.
    cairo_surface_mark_dirty(mask);
    cairo_t* cr = canvas.cr();
    cairo_set_source_rgba(cr, 1.0, 0.75, 1.0, 1.0);
    // Paints the pale pink source through the mask, so the noise decides only how much of it
    // covers the band.
    cairo_mask_surface(cr, mask, 0, 0);
    cairo_surface_destroy(mask);
    set.addTexture(BeamImages::kPlasmaNoisePath, canvas.image());
}

}  // namespace

void BeamImages::add(ResourceSet& set) {
    addLasers(set);
    addGreenZap(set);
    addThickLaser(set);
    addTaperBeam(set, kTaperRedPath, Colour::bytes(255, 50, 30), 11);
    addTaperBeam(set, kTaperGreenPath, Colour::bytes(60, 255, 80), 12);
    addTaperBeam(set, kTaperYolkPath, Colour::bytes(255, 200, 30), 13);
    addLightning(set);
    addPlasmaSmooth(set);
    addPlasmaNoise(set);
}
