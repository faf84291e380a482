#include "images/PreloaderImages.h"

#include <cmath>

#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kBarWidth = 256;
constexpr int kBarHeight = 32;
// The channel inside the frame that the fill covers.
constexpr double kChannelLeft = 12;
constexpr double kChannelTop = 12;
constexpr double kChannelWidth = kBarWidth - 2 * kChannelLeft;
constexpr double kChannelHeight = 11;

constexpr int kPointerSize = 32;
// The arrow's tip, in pixels from the skin's top-left corner.
constexpr int kTip = 2;

void drawBarFrame(Canvas& c) {
    // The body: a dark evergreen bar with a gold rim.
    c.roundedRect(3, 6, kBarWidth - 6, 22, 11);
    c.fillLinearKeep(0, 6, 0, 28,
                     {{0.0, Colour::bytes(40, 110, 60)},
                      {0.5, Colour::bytes(16, 64, 34)},
                      {1.0, Colour::bytes(8, 36, 20)}});
    c.stroke(Festive::gold(), 2.0);
    // The sunken channel the fill runs in.
    c.roundedRect(kChannelLeft - 1, kChannelTop - 1, kChannelWidth + 2, kChannelHeight + 2, 6);
    c.fillLinear(0, kChannelTop, 0, kChannelTop + kChannelHeight,
                 {{0.0, Colour::bytes(0, 0, 0)}, {1.0, Colour::bytes(30, 40, 50)}});
    // Snow lying along the top, with berries at both ends.
    Festive::snowCap(c, 10, kBarWidth - 10, 6, 4.0);
    Festive::hollySprig(c, 14, 7, 0.9);
    Festive::hollySprig(c, kBarWidth - 14, 7, 0.9);
}

void drawBarFill(Canvas& c) {
    cairo_t* cr = c.cr();
    c.roundedRect(kChannelLeft, kChannelTop, kChannelWidth, kChannelHeight, 5.5);
    cairo_clip(cr);
    cairo_new_path(cr);
    c.roundedRect(kChannelLeft, kChannelTop, kChannelWidth, kChannelHeight, 5.5);
    c.fill(Colour::bytes(250, 246, 240));
    Festive::candyStripes(c, kChannelLeft, kChannelTop, kChannelWidth, kChannelHeight, 10.0);
    // Rounded shading: a gloss on the upper half and a shadow below.
    cairo_rectangle(cr, kChannelLeft, kChannelTop, kChannelWidth, kChannelHeight);
    c.fillLinear(0, kChannelTop, 0, kChannelTop + kChannelHeight,
                 {{0.0, Colour{1, 1, 1, 0.65}},
                  {0.45, Colour{1, 1, 1, 0.1}},
                  {0.55, Colour{0, 0, 0, 0.0}},
                  {1.0, Colour{0, 0, 0, 0.35}}});
    cairo_reset_clip(cr);
}

// One frame of the pointer; press runs from 0 (released) to 1 (held down).
void drawPointer(Canvas& c, double press) {
    cairo_t* cr = c.cr();
    cairo_save(cr);
    // Pressing pushes the arrow in towards its tip.
    const double scale = 1.0 - 0.12 * press;
    cairo_translate(cr, kTip, kTip);
    cairo_scale(cr, scale, scale);
    const std::vector<std::pair<double, double>> arrow = {
        {0, 0}, {0, 22}, {5.5, 17}, {9.5, 26}, {13.5, 24.2}, {9.6, 15.4}, {16.5, 15.4}};
    // A soft shadow below and to the right.
    cairo_save(cr);
    cairo_translate(cr, 1.5, 2.0);
    c.polygon(arrow);
    c.fill(Colour{0, 0, 0, 0.35});
    cairo_restore(cr);
    const Colour top = Colour::bytes(255, 255, 255).mix(Festive::gold().lighter(0.3), press);
    const Colour bottom = Colour::bytes(200, 214, 230).mix(Festive::gold().darker(0.2), press);
    c.polygon(arrow);
    c.fillLinearKeep(0, 0, 10, 24, {{0.0, top}, {1.0, bottom}});
    c.stroke(Colour::bytes(20, 24, 40), 1.4);
    cairo_restore(cr);
    // Short rays beside the tip show the click.
    for (int ray = 0; ray < 3 && press > 0.0; ++ray) {
        const double angle = -0.35 + ray * 0.45;
        const double inner = 5.0, outer = 5.0 + 6.0 * press;
        cairo_move_to(cr, kTip + 3 + inner * std::cos(angle), kTip + inner * std::sin(angle));
        cairo_line_to(cr, kTip + 3 + outer * std::cos(angle), kTip + outer * std::sin(angle));
    }
    c.stroke(Festive::berryRed(), 1.6);
}

void addProgressBar(ResourceSet& set) {
    Canvas canvas(kBarWidth, 2 * kBarHeight);
    SkinIni skins;
    skins.addGrid(kBarWidth, kBarHeight, 1, 2);
    canvas.beginCell(0, 0, kBarWidth, kBarHeight);
    drawBarFrame(canvas);
    canvas.endCell();
    canvas.beginCell(0, kBarHeight, kBarWidth, kBarHeight);
    drawBarFill(canvas);
    canvas.endCell();
    set.addTexture(PreloaderImages::kProgressBarPath, canvas.image(), skins);
}

void addMousePointer(ResourceSet& set) {
    const int frames = PreloaderImages::kPointerFrames;
    Canvas canvas(kPointerSize * frames, kPointerSize);
    SkinIni skins;
    // The tip sits at the drawn position: the picture moves right and down
    // from the skin's centre by the distance from the centre to the tip.
    const int adjust = kPointerSize / 2 - kTip;
    for (int i = 0; i < frames; ++i) {
        skins.add({i * kPointerSize, 0, kPointerSize, kPointerSize, adjust, adjust});
        canvas.beginCell(i * kPointerSize, 0, kPointerSize, kPointerSize);
        drawPointer(canvas, double(i) / (frames - 1));
        canvas.endCell();
    }
    set.addTexture(PreloaderImages::kMousePointerPath, canvas.image(), skins);
}

}  // namespace

void PreloaderImages::add(ResourceSet& set) {
    addProgressBar(set);
    addMousePointer(set);
}
