/*
 * Turns a message into measured lines, fits a nine-slice frame around them and draws both. setText
 * does the layout once and stores the lines, so draw only steps through them. The frame is made
 * when the first non-empty text arrives, and until then draw has no skin and returns at once. The
 * anchor is applied in setText, so setLeftward has to be called before the text it should affect.
 */
#include "hud/SpeechBubble.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "core/Jex.h"
#include "files/ResourceManager.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/Quad.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"

namespace {

// Borders of the frame image: wide sides for the rounded ends, thinner top
// and bottom.
constexpr int kBorderSide = 25;
constexpr int kBorderEdge = 15;
// The keypad codes of the frame's lower left and lower right corners.
constexpr int kAnchorLowerLeft = 1;
constexpr int kAnchorLowerRight = 3;
constexpr float kShadowDrop = -4.0f;
const UColor kShadowColour(0, 0, 0, 64);
const UColor kTextColour(192, 192, 192, 255);
// Centred horizontally (4) and raised by half the line height (16).
constexpr int kTextFlags = 4 | 16;

int widthOf(const FontQuad& font, const UString& text) {
    int width = 0;
    int height = 0;
    font.measureText(text, width, height);
    return width;
}

int viewWidth() {
    // Without a graphics object the width comes from default settings, so text can still be laid
    // out.
    return JEX && JEX->_graphics ? JEX->_graphics->fovWidth : JexGraphics::Settings().fovWidth;
}

}  // namespace

SpeechBubble::SpeechBubble(int style)
    : TextBox(0.0f, 0.0f, 0.0f, UString(), GLOBAL ? GLOBAL->_fontSmall : nullptr,
              UColor(255, 255, 255, 255)),
      _style(style) {
    bDeleteWhenDone = false;
    bSkipVisibility = true;
    // With a lifetime of 0 the test age >= lifetime in draw holds, so nothing shows until setText
    // grants a life.
    lifetime = 0.0;
}

std::vector<UString> SpeechBubble::layoutLines(const UString& message, const FontQuad& font,
                                               int maxWidth) {
    std::vector<UString> lines;
    // The added space gives the last word an end that the search for spaces can find. In a text
    // split at '|' it stays at the end of the last line: "a|b" gives "a" and "b ".
    const std::string text = std::string(message.c_str()) + ' ';
    if (text.find('|') != std::string::npos) {
        size_t start = 0;
        for (;;) {
            const size_t bar = text.find('|', start);
            lines.emplace_back(text.substr(start, bar == std::string::npos ? bar : bar - start));
            if (bar == std::string::npos) break;
            start = bar + 1;
        }
        return lines;
    }
    size_t start = 0;
    while (start < text.size()) {
        // Grow the line word by word while it fits; the last space ends it.
        size_t end = 0;
        for (;;) {
            // The search starts one past the last accepted end, so each pass tries one more word.
            // For "aa bb" the candidates are "aa" (length 2) and "aa bb" (length 5); if the second
            // is too wide, end stays 2 and the next line starts at index 3.
            const size_t space = text.find(' ', start + end + 1);
            if (space == std::string::npos) {
                end = text.size() - 1 - start;
                break;
            }
            const size_t length = space - start;
            if (widthOf(font, UString(text.substr(start, length))) > maxWidth) {
                // An end of 0 means that even the first word is too wide, so it is taken whole.
                // Otherwise an empty line would be stored and the step below would swallow the
                // word's first character.
                if (end == 0) end = length;
                break;
            }
            end = length;
        }
        lines.emplace_back(text.substr(start, end));
        start += end + 1;
    }
    return lines;
}

void SpeechBubble::setText(const UString& message, double forcedLife) {
    double life = forcedLife;
    if (life <= 0.0) {
        // 40 characters stay 4 seconds; 10 characters would get only 1 second and are raised to
        // 2.5.
        life = std::max(MIN_LIFE, LIFE_PER_CHARACTER * double(message.length()));
    }
    // This overrides even a forced life, so an empty text always hides the bubble.
    if (message.isEmpty()) life = 0.0;
    TextBox::setText(message, life, 0.0);
    _lines.clear();
    if (message.isEmpty() || !font) return;
    _lines = layoutLines(message, *font, viewWidth() / 3);
    int widest = 0;
    for (const UString& line : _lines) widest = std::max(widest, widthOf(*font, line));
    // With a _maxHeight of 12, three lines need 3 * 13 + 20 = 59; a single line needs 33 and is
    // raised to MIN_SIDE below.
    const int height = int(_lines.size()) * (font->_maxHeight + 1) + PADDING;
    NineSliceFrame* box = frame();
    box->setSize(float(std::max(MIN_SIDE, widest + PADDING)), float(std::max(MIN_SIDE, height)));
    box->setOriginAnchor(_bLeftward ? kAnchorLowerRight : kAnchorLowerLeft);
    updateVisuals();
}

void SpeechBubble::setLeftward(bool bLeftward) {
    _bLeftward = bLeftward;
}

NineSliceFrame* SpeechBubble::frame() {
    if (!skin) {
        const std::string name = "gui-game-speechBubble:" + std::to_string(_style);
        auto* source = static_cast<Quad*>(JEX->_resourceManager->find(name.c_str(), true));
        auto* box = new NineSliceFrame(source);
        box->setBorders(kBorderSide, kBorderEdge, kBorderEdge, kBorderSide);
        skin = box;
        // The frame is allocated for this bubble alone, because its size follows the bubble's
        // text, so the bubble owns it.
        bOwnsSkin = true;
    }
    return static_cast<NineSliceFrame*>(skin);
}

Vec3 SpeechBubble::frameCentre() const {
    return local2world(Vec3());
}

void SpeechBubble::draw() {
    if (bHidden || age >= lifetime || !skin || !font) return;
    // The shadow goes first, so that the frame covers all of it but the part that sticks out
    // below.
    if (JEX->_graphics && JEX->_graphics->bTextShadows) {
        Skin::drawAt(skin, Vec3(position.x, position.y + kShadowDrop, position.z), kShadowColour);
    }
    Renderable::draw();
    const Vec3 centre = frameCentre();
    const int x = int(centre.x);
    // The first line starts half the block's height above the centre. Three lines with a
    // _maxHeight of 12 start at 2 * 12 / 2 + 5 = 17 above it and follow at 5 and -7.
    int y = int(centre.y) + (int(_lines.size()) - 1) * font->_maxHeight / 2 + 5;
    for (const UString& line : _lines) {
        font->drawTextAt(float(x), float(y), 0.0f, kTextColour, kTextFlags, line);
        y -= font->_maxHeight;
    }
}
