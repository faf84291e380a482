/*
 * Shows a line of text either as one plain text box or as letters that pop in one after another.
 * setText() replaces the earlier children and picks the way, and layOutLetters() places an
 * AnimatedLetter for each symbol and its accent. The letters end by themselves, after which tick()
 * can remove the empty line.
 */
#include "hud/AnimatedText.h"

#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "hud/AnimatedLetter.h"
#include "text/TextBox.h"

namespace {

// Centred on x, raised by the font's tallest symbol.
constexpr int kPlainFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;

}  // namespace

AnimatedText::AnimatedText(FontQuad* font, float x, float y, float z, bool bAnimated)
    : _font(font), _x(x), _y(y), _z(z), _bAnimated(bAnimated) {}

void AnimatedText::setText(const UString& text, double duration) {
    // Done before the test for empty text, so setting an empty text clears the line.
    releaseAllChildren();
    if (text.isEmpty() || !_font) return;
    if (_bAnimated) {
        layOutLetters(text, duration);
        return;
    }
    auto* box = new TextBox(_x, _y, _z, text, _font, kWhite);
    box->fontFlags = kPlainFlags;
    box->bShadow = false;
    box->lifetime = duration + PLAIN_FADE;
    box->fadeInTime = PLAIN_FADE;
    box->fadeOutTime = PLAIN_FADE;
    addLast(box);
}

void AnimatedText::layOutLetters(const UString& text, double duration) {
    int width = 0;
    int height = 0;
    _font->measureText(text, width, height);
    const int symbols = FontQuad::countSymbols(text);
    // Spreads the starts over one second whatever the length: 4 symbols start at 0, 0.25, 0.5 and
    // 0.75.
    const double step = 1.0 / symbols;
    const float rise = float(_font->_capitalHeight);
    float x = _x - float(width / 2);
    const int length = static_cast<int>(text.length());
    int i = 0;
    for (int index = 0; index < length; ++index, ++i) {
        // A symbol may take several characters, so index walks the text while i counts symbols for
        // the start times.
        const int code = FontQuad::readSymbol(text, index);
        const FontQuad::SymbolData& data = _font->symbolData[code];
        const double start = i * step;
        addLast(new AnimatedLetter(data.pQuad, x, _y, _z, rise, start, duration));
        if (data.pAccentQuad) {
            // The accent shares its letter's start, rise and duration, so both pop and fade
            // together.
            addLast(new AnimatedLetter(data.pAccentQuad, x + float(data.accentX),
                                       _y + float(data.accentY), _z, rise, start, duration));
        }
        int symbolWidth = 0;
        int symbolHeight = 0;
        _font->getSymbolSize(uint16_t(code), symbolWidth, symbolHeight);
        x += float(symbolWidth + data.spacing);
    }
}

void AnimatedText::tick(double t, double dt) {
    JexBase::tick(t, dt);
    // Without bAutoRemove the empty line stays and can take another text.
    if (bAutoRemove && !_firstChild) bDead = true;
}
