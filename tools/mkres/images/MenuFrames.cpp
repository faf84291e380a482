#include "images/MenuFrames.h"

#include <cmath>

#include "core/MathConstants.h"
#include "draw/Canvas.h"
#include "draw/Festive.h"
#include "pack/ResourceSet.h"

namespace {

constexpr int kButtonWidth = 128;
constexpr int kButtonHeight = 48;
constexpr int kEditWidth = 128;
constexpr int kEditHeight = 40;
constexpr int kBubbleWidth = 64;
constexpr int kBubbleHeight = 40;

const Colour kNight = Colour::bytes(30, 44, 92);
const Colour kIce = Colour::bytes(150, 190, 235);

// The button and panel body: light at the top, plain through the middle
// rows that panels stretch, darker at the bottom.
void buttonBody(Canvas& c, const Colour& base, double alpha) {
    c.roundedRect(1.5, 1.5, kButtonWidth - 3, kButtonHeight - 3, 13);
    c.fillLinearKeep(0, 0, 0, kButtonHeight,
                     {{0.0, base.lighter(0.35).withAlpha(alpha)},
                      {20.0 / kButtonHeight, base.withAlpha(alpha)},
                      {28.0 / kButtonHeight, base.withAlpha(alpha)},
                      {1.0, base.darker(0.45).withAlpha(alpha)}});
    c.stroke(Festive::gold(), 2.0);
    // A thin inner line lifts the edge off the body.
    c.roundedRect(4.5, 4.5, kButtonWidth - 9, kButtonHeight - 9, 10);
    c.stroke(Colour{1, 1, 1, 0.18}, 1.0);
}

// Opaque: a button or panel hides what lies behind it, so the main menu's
// buttons never read through a dialog's text.
void drawButton(Canvas& c) {
    buttonBody(c, kNight, 1.0);
    Festive::snowCap(c, 12, kButtonWidth - 12, 3.5, 3.5, 7);
}

// Drawn over the button with a growing alpha while the pointer is on it: the
// body brightens to a lit blue and the rim to pale gold.
void drawButtonHighlight(Canvas& c) {
    c.roundedRect(1.5, 1.5, kButtonWidth - 3, kButtonHeight - 3, 13);
    c.fillLinearKeep(0, 0, 0, kButtonHeight,
                     {{0.0, Colour::bytes(170, 205, 255, 190)},
                      {20.0 / kButtonHeight, Colour::bytes(90, 130, 230, 150)},
                      {28.0 / kButtonHeight, Colour::bytes(90, 130, 230, 150)},
                      {1.0, Colour::bytes(60, 90, 200, 170)}});
    c.stroke(Festive::gold().lighter(0.6), 3.0);
}

// The second panel frame: frosted ice with holly in its upper corners.
void drawIcePanel(Canvas& c) {
    buttonBody(c, Colour::bytes(70, 110, 160), 1.0);
    Festive::snowCap(c, 12, kButtonWidth - 12, 3.5, 3.5, 11);
    Festive::hollySprig(c, 13, 6, 0.75);
    Festive::hollySprig(c, kButtonWidth - 13, 6, 0.75);
}

// The label behind the dark-red texts that stand on the dark backdrop or a
// dark frame: a pale frosted strip that they read on. Its ends stay within
// the 12-pixel caps, and it stretches in both directions.
void drawLabel(Canvas& c) {
    c.roundedRect(1.5, 1.5, kButtonWidth - 3, kButtonHeight - 3, 10);
    c.fillLinearKeep(0, 0, 0, kButtonHeight,
                     {{0.0, Colour::bytes(236, 242, 252)},
                      {0.5, Colour::bytes(214, 226, 244)},
                      {1.0, Colour::bytes(196, 212, 236)}});
    c.stroke(kIce.darker(0.1), 1.5);
}

void drawEditBox(Canvas& c) {
    c.roundedRect(1.5, 2.5, kEditWidth - 3, kEditHeight - 5, 10);
    c.fillLinearKeep(0, 2, 0, kEditHeight - 3,
                     {{0.0, Colour::bytes(4, 8, 24, 235)}, {1.0, Colour::bytes(20, 34, 70, 215)}});
    c.stroke(kIce.withAlpha(0.85), 1.5);
    // The sunken look: a shadow under the upper edge.
    c.roundedRect(3.5, 4.5, kEditWidth - 7, 8, 6);
    c.fillLinear(0, 4, 0, 12, {{0.0, Colour{0, 0, 0, 0.5}}, {1.0, Colour{0, 0, 0, 0.0}}});
}

void drawEditBoxHighlight(Canvas& c) {
    c.roundedRect(1.5, 2.5, kEditWidth - 3, kEditHeight - 5, 10);
    c.fillLinearKeep(0, 2, 0, kEditHeight - 3,
                     {{0.0, kIce.withAlpha(0.1)}, {1.0, kIce.withAlpha(0.35)}});
    c.stroke(kIce.lighter(0.6), 2.5);
}

// A bubble whose tail, in the lower-left corner that stays unstretched,
// points down to the speaker; mirrored bubbles point the other way.
void drawBubble(Canvas& c, const Colour& body, const Colour& rim) {
    cairo_t* cr = c.cr();
    c.roundedRect(2, 2, kBubbleWidth - 4, 29, 10);
    c.polygon({{8, 29}, {19, 29}, {3, 38.5}});
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    c.strokeKeep(rim, 2.5);
    c.fillLinear(0, 2, 0, 38, {{0.0, body.lighter(0.15)}, {1.0, body.darker(0.2)}});
}

// A bar frame and its fill, as wide as each other: the fill covers the
// frame's channel from its left end.
void drawBarFrame(Canvas& c, int width, int height, const Colour& rim) {
    c.roundedRect(1.5, 1.5, width - 3, height - 3, (height - 3) / 2.0);
    c.fillLinearKeep(
        0, 0, 0, height,
        {{0.0, Colour::bytes(10, 14, 30, 230)}, {1.0, Colour::bytes(36, 44, 70, 230)}});
    c.stroke(rim, 2.0);
}

void drawBarFill(Canvas& c, int width, int height, const Colour& from, const Colour& to) {
    cairo_t* cr = c.cr();
    const double inset = 4.0;
    c.roundedRect(inset, inset, width - 2 * inset, height - 2 * inset, (height - 2 * inset) / 2);
    cairo_clip_preserve(cr);
    c.fillLinear(inset, 0, width - inset, 0, {{0.0, from}, {1.0, to}});
    cairo_rectangle(cr, 0, inset, width, height - 2 * inset);
    c.fillLinear(
        0, inset, 0, height - inset,
        {{0.0, Colour{1, 1, 1, 0.55}}, {0.45, Colour{1, 1, 1, 0.05}}, {1.0, Colour{0, 0, 0, 0.3}}});
    cairo_reset_clip(cr);
}

void addBar(ResourceSet& set, const char* path, int width, int height, const Colour& rim,
            const Colour& from, const Colour& to) {
    Canvas canvas(width, 2 * height);
    SkinIni skins;
    skins.addGrid(width, height, 1, 2);
    canvas.beginCell(0, 0, width, height);
    drawBarFrame(canvas, width, height, rim);
    canvas.endCell();
    canvas.beginCell(0, height, width, height);
    drawBarFill(canvas, width, height, from, to);
    canvas.endCell();
    set.addTexture(path, canvas.image(), skins);
}

void addButton(ResourceSet& set) {
    Canvas canvas(kButtonWidth, 4 * kButtonHeight);
    SkinIni skins;
    skins.addGrid(kButtonWidth, kButtonHeight, 1, 4);
    void (*draw[])(Canvas&) = {drawButton, drawButtonHighlight, drawIcePanel, drawLabel};
    for (int i = 0; i < 4; ++i) {
        canvas.beginCell(0, i * kButtonHeight, kButtonWidth, kButtonHeight);
        draw[i](canvas);
        canvas.endCell();
    }
    set.addTexture(MenuFrames::kButtonPath, canvas.image(), skins);
}

void addEditBox(ResourceSet& set) {
    Canvas canvas(kEditWidth, 2 * kEditHeight);
    SkinIni skins;
    skins.addGrid(kEditWidth, kEditHeight, 1, 2);
    canvas.beginCell(0, 0, kEditWidth, kEditHeight);
    drawEditBox(canvas);
    canvas.endCell();
    canvas.beginCell(0, kEditHeight, kEditWidth, kEditHeight);
    drawEditBoxHighlight(canvas);
    canvas.endCell();
    set.addTexture(MenuFrames::kEditBoxPath, canvas.image(), skins);
}

void addSpeechBubble(ResourceSet& set) {
    Canvas canvas(kBubbleWidth, 2 * kBubbleHeight);
    SkinIni skins;
    skins.addGrid(kBubbleWidth, kBubbleHeight, 1, 2);
    canvas.beginCell(0, 0, kBubbleWidth, kBubbleHeight);
    drawBubble(canvas, Colour::bytes(24, 36, 80, 225), Colour::bytes(220, 230, 255));
    canvas.endCell();
    canvas.beginCell(0, kBubbleHeight, kBubbleWidth, kBubbleHeight);
    drawBubble(canvas, Colour::bytes(96, 16, 24, 225), Festive::gold());
    canvas.endCell();
    set.addTexture(MenuFrames::kSpeechBubblePath, canvas.image(), skins);
}

// The network scoreboard hangs from the top edge at the screen's right end:
// its lower-left corner is placed, the rest runs off the screen, so only that
// corner is rounded and rimmed.
void addScoreboard(ResourceSet& set) {
    constexpr int kWidth = 256, kHeight = 128;
    constexpr int kBoardWidth = 220, kBoardHeight = 124;
    Canvas canvas(kWidth, kHeight);
    cairo_t* cr = canvas.cr();
    cairo_move_to(cr, 1.5, 0);
    cairo_line_to(cr, 1.5, kBoardHeight - 16);
    cairo_arc_negative(cr, 17.5, kBoardHeight - 16, 16, kPiDouble, kPiDouble / 2);
    cairo_line_to(cr, kBoardWidth, kBoardHeight);
    cairo_line_to(cr, kBoardWidth, 0);
    cairo_close_path(cr);
    canvas.fillLinearKeep(
        0, 0, kBoardWidth, 0,
        {{0.0, Colour::bytes(10, 16, 40, 210)}, {1.0, Colour::bytes(10, 16, 40, 150)}});
    cairo_new_path(cr);
    cairo_move_to(cr, 1.5, 0);
    cairo_line_to(cr, 1.5, kBoardHeight - 16);
    cairo_arc_negative(cr, 17.5, kBoardHeight - 16, 16, kPiDouble, kPiDouble / 2);
    cairo_line_to(cr, kBoardWidth, kBoardHeight);
    canvas.stroke(Festive::gold(), 2.0);
    // Faint lines under the rows, 20 pixels apart from the top.
    for (int y = 21; y < kBoardHeight - 4; y += 20) {
        cairo_move_to(cr, 10, y + 0.5);
        cairo_line_to(cr, kBoardWidth - 4, y + 0.5);
    }
    canvas.stroke(Colour{1, 1, 1, 0.12}, 1.0);
    SkinIni skins;
    skins.add({0, 0, kBoardWidth, kBoardHeight});
    set.addTexture(MenuFrames::kScoreboardPath, canvas.image(), skins);
}

}  // namespace

void MenuFrames::add(ResourceSet& set) {
    addButton(set);
    addEditBox(set);
    addSpeechBubble(set);
    addBar(set, kPercentageBarPath, 256, 24, Colour::bytes(200, 215, 235),
           Colour::bytes(60, 200, 90), Colour::bytes(230, 240, 90));
    addBar(set, kProgressBossPath, 256, 16, Festive::gold(), Colour::bytes(230, 40, 30),
           Colour::bytes(255, 170, 40));
    addScoreboard(set);
}
