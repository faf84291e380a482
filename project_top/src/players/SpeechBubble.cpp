/*
 * Breaks a text into lines, sizes a nine-slice frame round them, then counts the display time down
 * and draws shadow, frame and lines while it lasts. setText does the whole layout once, so tick
 * and draw work from the stored lines. Without a font the measured widths are 0 and no text is
 * drawn.
 */
#include "players/SpeechBubble.h"

#include <algorithm>

#include "core/ErrorManager.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "gfx/Quad.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "shapes/NineSliceFrame.h"
#include "shell/Global.h"

namespace {

constexpr int kBorderSide = 25;
constexpr int kBorderEnd = 15;
constexpr float kShadowDrop = 4.0f;
constexpr float kTextLift = 5.0f;
const UColor kSpeechColour(0xC0, 0xC0, 0xC0, 0xFF);
constexpr int kTextFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_HALF_LINE_DOWN;

Quad* frameSource(int variant) {
    auto* texture = findResource<Texture>("gui-game-speechBubble");
    const size_t index = variant != 0 ? 1 : 0;
    Quad* source =
        index < texture->skins.size() ? dynamic_cast<Quad*>(texture->skins[index].get()) : nullptr;
    // A skin list that is too short and a skin that is no Quad both end up as null, so one check
    // covers them.
    if (!source) JEX_ERROR("The speech bubble texture lacks its frame skins.");
    return source;
}

}  // namespace

SpeechBubble::SpeechBubble(int variant)
    : _variant(variant),
      _font(GLOBAL ? GLOBAL->_fontSmall : nullptr),
      _frame(new NineSliceFrame(frameSource(variant))) {
    _frame->setBorders(kBorderSide, kBorderEnd, kBorderEnd, kBorderSide);
    // The same frame is held twice: as the skin that gets drawn, and as _frame, through which
    // setText resizes it.
    skin = _frame;
    bOwnsSkin = true;
    setText(UString(), 0.0);
}

int SpeechBubble::wrapWidth() {
    return int(Camera::fovWidth()) / 3;
}

void SpeechBubble::setText(UString text, double duration) {
    if (text.isEmpty()) {
        _displayTime = 0.0;
        return;
    }
    // The bytes are counted before the space is appended below: 10 bytes would give 1.0 second and
    // are raised to 2.5, while 40 bytes give 4.0.
    _displayTime =
        duration > 0.0 ? duration : std::max(LIFE_PER_BYTE * double(text.length()), MIN_LIFE);
    _lines.clear();
    // Gives the last word a space behind it, so that wrapLines can test that word against the
    // limit like the others.
    text += UString(" ");
    const bool bExplicit = text.str().find('|') != std::string::npos;
    const int widest = bExplicit ? splitLines(text) : wrapLines(text);
    const int lineHeight = _font ? _font->_maxHeight + 1 : 1;
    // With a _maxHeight of 12, three lines need 3 * 13 + 20 = 59, while a single line needs 33 and
    // is raised to MIN_SIDE.
    _frame->setSize(std::max(float(widest) + PADDING, MIN_SIDE),
                    std::max(float(_lines.size()) * float(lineHeight) + PADDING, MIN_SIDE));
    _frame->setOriginAnchor(Skin::ANCHOR_BOTTOM_LEFT);
    updateVisuals();
}

int SpeechBubble::measure(const UString& text) const {
    int width = 0;
    int height = 0;
    if (_font) _font->measureText(text, width, height);
    return width;
}

// A line grows word by word while it fits; a word wider than the limit on its
// own makes a line of its own.
int SpeechBubble::wrapLines(const UString& text) {
    const std::string& bytes = text.str();
    const int limit = wrapWidth();
    int widest = 0;
    size_t from = 0;
    while (from < bytes.size()) {
        const std::string rest = bytes.substr(from);
        size_t kept = 0;
        size_t cut = 0;
        for (;;) {
            // kept is the last space up to which the text fits; searching from the character after
            // it adds one more word to the trial line.
            const size_t space = rest.find(' ', kept + 1);
            if (space == std::string::npos) {
                // Everything left fits, so the cut falls on the appended space and drops it.
                cut = rest.size() - 1;
                break;
            }
            if (measure(UString(rest.substr(0, space))) > limit) {
                cut = kept > 0 ? kept : space;
                break;
            }
            kept = space;
        }
        _lines.emplace_back(rest.substr(0, cut));
        widest = std::max(widest, measure(_lines.back()));
        // Skips the space at the cut too, so each round moves on by at least one byte and the loop
        // ends.
        from += cut + 1;
    }
    return widest;
}

int SpeechBubble::splitLines(const UString& text) {
    // The added bar closes the last piece, so that the loop needs no special case for it. Two bars
    // in a row give an empty line.
    const std::string bytes = text.str() + "|";
    int widest = 0;
    size_t from = 0;
    for (size_t bar = bytes.find('|'); bar != std::string::npos; bar = bytes.find('|', from)) {
        _lines.emplace_back(bytes.substr(from, bar - from));
        widest = std::max(widest, measure(_lines.back()));
        from = bar + 1;
    }
    return widest;
}

void SpeechBubble::tick(double t, double dt) {
    JexBase::tick(t, dt);
    _displayTime -= dt;
    if (_displayTime <= 0.0 && bRemoveWhenDone) bDead = true;
}

void SpeechBubble::draw() {
    if (_displayTime <= 0.0) return;
    if (JEX->_graphics && JEX->_graphics->bTextShadows) {
        Renderable shadow;
        shadow.skin = skin;
        shadow.scale = scale;
        shadow.position = Vec3(position.x, position.y - kShadowDrop, position.z);
        shadow.color = kShadow;
        shadow.updateVisuals();
        shadow.draw();
    }
    Renderable::draw();
    if (_lines.empty() || !_font) return;
    const int lineHeight = _font->_maxHeight;
    const float x = float(int(boundsCenter.x));
    // Lines run downwards from half the block's height above the centre: three lines of height 12
    // sit at +12, 0 and -12, each raised by kTextLift.
    float y = float(int(boundsCenter.y) + int(_lines.size() - 1) * lineHeight / 2) + kTextLift;
    for (const UString& line : _lines) {
        _font->drawTextAt(x, y, 0.0f, kSpeechColour, kTextFlags, line);
        y -= float(lineHeight);
    }
}
