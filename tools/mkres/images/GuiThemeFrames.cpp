#include "images/GuiThemeFrames.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kCell = 32;
constexpr int kSkinCount = 3;
// The texture is a power of two high: three cells and an empty fourth.
constexpr int kTextureHeight = 4 * kCell;
// Corners stay inside the themes' 5-pixel borders.
constexpr double kRadius = 4.0;
constexpr double kMinimalRadius = 2.5;

// The colours of one state: the body from its top to its bottom, the rim,
// and the light and shade of the bevels.
struct StateLook {
    Colour bodyTop;
    Colour bodyBottom;
    Colour rim;
    Colour light;
    Colour shade;
};

// Blocked frames are a dim grey-blue, normal ones the menus' night blue with
// a gold rim, focused ones a lit blue with a pale gold rim.
const StateLook kLooks[kSkinCount] = {
    {Colour::bytes(70, 76, 96, 170), Colour::bytes(44, 48, 62, 170), Colour::bytes(120, 126, 140),
     Colour{1, 1, 1, 0.15}, Colour{0, 0, 0, 0.35}},
    {Colour::bytes(48, 70, 140, 225), Colour::bytes(18, 26, 62, 225), Festive::gold(),
     Colour{1, 1, 1, 0.35}, Colour{0, 0, 0, 0.5}},
    {Colour::bytes(100, 145, 240, 235), Colour::bytes(40, 70, 170, 235),
     Festive::gold().lighter(0.55), Colour{1, 1, 1, 0.55}, Colour{0, 0, 0, 0.45}},
};

const Colour kIce = Colour::bytes(150, 190, 235);

void fillBody(Canvas& c, const StateLook& look, double alpha) {
    c.fillLinear(0, 0, 0, kCell,
                 {{0.0, look.bodyTop.withAlpha(look.bodyTop.a * alpha)},
                  {1.0, look.bodyBottom.withAlpha(look.bodyBottom.a * alpha)}});
}

// An L of the given width along two sides: the top and left when bTopLeft,
// else the bottom and right; the bevels of raised and sunken frames.
void bevel(Canvas& c, double inset, double width, bool bTopLeft, const Colour& colour) {
    const double a = inset, b = kCell - inset;
    if (bTopLeft) {
        c.polygon({{a, b},
                   {a, a},
                   {b, a},
                   {b - width, a + width},
                   {a + width, a + width},
                   {a + width, b - width}});
    } else {
        c.polygon({{b, a},
                   {b, b},
                   {a, b},
                   {a + width, b - width},
                   {b - width, b - width},
                   {b - width, a + width}});
    }
    c.fill(colour);
}

void drawInvisible(Canvas&, const StateLook&) {}

void drawMinimal(Canvas& c, const StateLook& look) {
    c.roundedRect(0.5, 0.5, kCell - 1, kCell - 1, kMinimalRadius);
    fillBody(c, look, 0.7);
    c.roundedRect(0.5, 0.5, kCell - 1, kCell - 1, kMinimalRadius);
    c.stroke(look.rim.mix(kIce, 0.5), 1.0);
}

void drawGeneric(Canvas& c, const StateLook& look) {
    c.roundedRect(1, 1, kCell - 2, kCell - 2, kRadius);
    fillBody(c, look, 1.0);
    c.roundedRect(1, 1, kCell - 2, kCell - 2, kRadius);
    c.stroke(look.rim, 1.5);
}

// A broad gold band with a dark line on both sides of it.
void drawThickFrame(Canvas& c, const StateLook& look) {
    c.roundedRect(0.5, 0.5, kCell - 1, kCell - 1, kRadius);
    c.fill(look.rim);
    bevel(c, 0.5, 1.5, true, look.light);
    bevel(c, 0.5, 1.5, false, look.shade);
    c.roundedRect(3.5, 3.5, kCell - 7, kCell - 7, 1.0);
    fillBody(c, look, 1.0);
    c.roundedRect(0.5, 0.5, kCell - 1, kCell - 1, kRadius);
    c.stroke(Colour{0, 0, 0, 0.6}, 1.0);
    c.roundedRect(3.5, 3.5, kCell - 7, kCell - 7, 1.0);
    c.stroke(Colour{0, 0, 0, 0.6}, 1.0);
}

void drawThinFrame(Canvas& c, const StateLook& look) {
    cairo_rectangle(c.cr(), 0.5, 0.5, kCell - 1, kCell - 1);
    fillBody(c, look, 0.35);
    cairo_rectangle(c.cr(), 0.5, 0.5, kCell - 1, kCell - 1);
    c.stroke(look.rim, 1.0);
}

// An etched line round an open middle: a shaded line with a lit one inside.
void drawGroove(Canvas& c, const StateLook& look) {
    c.roundedRect(1.5, 1.5, kCell - 3, kCell - 3, kRadius - 1);
    c.stroke(look.shade.withAlpha(0.8), 1.0);
    c.roundedRect(2.5, 2.5, kCell - 5, kCell - 5, kRadius - 1.5);
    c.stroke(look.rim.withAlpha(0.8), 1.0);
}

// A sunken panel: shade on the upper and left sides, light on the others.
void drawBevelInner(Canvas& c, const StateLook& look) {
    cairo_rectangle(c.cr(), 0, 0, kCell, kCell);
    c.fillLinear(0, 0, 0, kCell,
                 {{0.0, look.bodyBottom.darker(0.3)}, {1.0, look.bodyBottom.darker(0.1)}});
    bevel(c, 0, 2.5, true, Colour{0, 0, 0, 0.6});
    bevel(c, 0, 2.5, false, look.light);
    cairo_rectangle(c.cr(), 0.5, 0.5, kCell - 1, kCell - 1);
    c.stroke(look.rim.withAlpha(0.5), 1.0);
}

// A dark field with an icy rim and a shadow under its top edge.
void drawEditBox(Canvas& c, const StateLook& look) {
    c.roundedRect(1, 1, kCell - 2, kCell - 2, kRadius - 1);
    c.fillLinearKeep(0, 0, 0, kCell,
                     {{0.0, Colour::bytes(4, 8, 24, 235)}, {1.0, look.bodyBottom.darker(0.4)}});
    c.stroke(look.rim.mix(kIce, 0.7), 1.5);
    cairo_rectangle(c.cr(), 2, 2, kCell - 4, 3);
    c.fillLinear(0, 2, 0, 5, {{0.0, Colour{0, 0, 0, 0.55}}, {1.0, Colour{0, 0, 0, 0.0}}});
}

// A raised body: lit upper and left sides, shaded lower and right ones, and
// with bGroove a dark line cut round it.
void drawButtonBody(Canvas& c, const StateLook& look, bool bGroove) {
    c.roundedRect(1, 1, kCell - 2, kCell - 2, kRadius);
    c.fillLinearKeep(0, 0, 0, kCell,
                     {{0.0, look.bodyTop.lighter(0.25)},
                      {0.5, look.bodyTop.mix(look.bodyBottom, 0.5)},
                      {1.0, look.bodyBottom}});
    c.stroke(look.rim, 1.5);
    bevel(c, 2, 1.5, true, look.light);
    bevel(c, 2, 1.5, false, look.shade);
    if (bGroove) {
        c.roundedRect(3.5, 3.5, kCell - 7, kCell - 7, 1.5);
        c.stroke(Colour{0, 0, 0, 0.45}, 1.0);
    }
}

void drawButton(Canvas& c, const StateLook& look) {
    drawButtonBody(c, look, true);
}

void drawButtonNoGroove(Canvas& c, const StateLook& look) {
    drawButtonBody(c, look, false);
}

// Tabs round only their upper corners and run open into the page below.
void tabPath(Canvas& c) {
    cairo_t* cr = c.cr();
    const double left = 1, right = kCell - 1, top = 1, bottom = kCell + 2;
    cairo_new_path(cr);
    cairo_move_to(cr, left, bottom);
    cairo_arc(cr, left + kRadius, top + kRadius, kRadius, kPiDouble, 1.5 * kPiDouble);
    cairo_arc(cr, right - kRadius, top + kRadius, kRadius, 1.5 * kPiDouble, 2 * kPiDouble);
    cairo_line_to(cr, right, bottom);
}

void drawTab(Canvas& c, const StateLook& look, double alpha) {
    tabPath(c);
    fillBody(c, look, alpha);
    tabPath(c);
    c.stroke(look.rim.withAlpha(alpha), 1.5);
}

// A tab behind the page: darker and fainter than the selected one.
void drawTabBehind(Canvas& c, const StateLook& look) {
    drawTab(c, look, 0.6);
}

// The selected tab carries a lit line along its top.
void drawTabSelected(Canvas& c, const StateLook& look) {
    drawTab(c, look, 1.0);
    cairo_rectangle(c.cr(), kRadius + 1, 2.5, kCell - 2 * kRadius - 2, 1);
    c.fill(look.light);
}

using DrawFrame = void (*)(Canvas&, const StateLook&);

void addFrame(ResourceSet& set, const char* path, DrawFrame draw) {
    Canvas canvas(kCell, kTextureHeight);
    SkinIni skins;
    skins.addGrid(kCell, kCell, 1, kSkinCount);
    for (int i = 0; i < kSkinCount; ++i) {
        canvas.beginCell(0, i * kCell, kCell, kCell);
        draw(canvas, kLooks[i]);
        canvas.endCell();
    }
    set.addTexture(path, canvas.image(), skins);
}

}  // namespace

void GuiThemeFrames::add(ResourceSet& set) {
    addFrame(set, kInvisiblePath, drawInvisible);
    addFrame(set, kMinimalGenericPath, drawMinimal);
    addFrame(set, kGenericPath, drawGeneric);
    addFrame(set, kThickFramePath, drawThickFrame);
    addFrame(set, kThinFramePath, drawThinFrame);
    addFrame(set, kGroovePath, drawGroove);
    addFrame(set, kBevelInnerPath, drawBevelInner);
    addFrame(set, kEditBoxPath, drawEditBox);
    addFrame(set, kButtonPath, drawButton);
    addFrame(set, kButtonNoGroovePath, drawButtonNoGroove);
    addFrame(set, kTabPath, drawTabBehind);
    addFrame(set, kTabSelectedPath, drawTabSelected);
}
