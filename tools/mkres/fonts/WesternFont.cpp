/*
 * Renders a style's symbols into glyph images, derives one cell geometry from them, and on request
 * packs the cells into pages. The constructor's steps build on one another: the cap height sets
 * the size of the signs, and the layout is chosen from the finished glyphs. An image's index plus
 * the style's first symbol is its symbol number, so a symbol without a glyph still keeps its
 * place.
 */
#include "fonts/WesternFont.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "fonts/ButtonIcon.h"
#include "fonts/FontFiles.h"
#include "fonts/PagePacker.h"
#include "fonts/WesternCodePage.h"

namespace mkfonts {

namespace {

constexpr uint32_t kDotlessICharacter = 0x0131;
// Symbols that texts may hold but that never need a glyph: the colour
// mark-up and the space.
constexpr int kColourEscape = 30;
constexpr int kSpace = 32;

// A base is given as a symbol number, which serves as its code point except for the dotless i.
uint32_t characterOfBase(int base) {
    return base == WesternCodePage::kDotlessI ? kDotlessICharacter : uint32_t(base);
}

}  // namespace

WesternFont::WesternFont(const FontStyle& style)
    : _style(style),
      _face(style.bold ? FontFiles::sansBold() : FontFiles::sans(), style.pixelSize) {
    _capTop = ink(_face.render('H')).top;
    _xTop = ink(_face.render('x')).top;
    const FreeTypeFace signFace(FontFiles::sansBold(), ButtonIcon::signSize(_capTop));
    // Runs in symbol order without gaps, because checkUsedSymbols() and the pages find a symbol by
    // its position.
    for (int symbol = _style.firstSymbol; symbol < WesternCodePage::kSymbols; ++symbol)
        _symbols.push_back(symbolGlyph(symbol, signFace));
    chooseLayout();
    if (_style.composes) checkUsedSymbols();
}

GlyphImage WesternFont::ink(const GlyphBitmap& glyph) const {
    return _style.outlined ? GlyphImage::outlined(glyph) : GlyphImage::white(glyph);
}

WesternFont::Symbol WesternFont::symbolGlyph(int symbol, const FreeTypeFace& signFace) const {
    Symbol result;
    if (symbol == kSpace) return result;
    if (const uint32_t sign = ButtonIcon::signOf(symbol)) {
        result.kind = Kind::LETTER;
        result.image = ink(ButtonIcon::draw(signFace, sign, _capTop));
        return result;
    }
    // -1 stands for "not composed" and leaves the symbol's own character in force.
    const int base = _style.composes ? WesternCodePage::composedBase(symbol) : -1;
    uint32_t character = WesternCodePage::character(symbol);
    if (base >= 0) character = characterOfBase(base);
    if (symbol == WesternCodePage::kDotlessI) character = kDotlessICharacter;
    // The untouched result is a PLACEHOLDER, which a composing font accepts only for symbols that
    // no checked text uses.
    if (character == 0 || !_face.hasGlyph(character)) return result;
    const bool bAccent = _style.composes && WesternCodePage::isAccent(symbol);
    result.kind = bAccent ? Kind::ACCENT : Kind::LETTER;
    result.image = ink(_face.render(character));
    return result;
}

// The cell reaches as high as the tallest letter and as deep as the
// deepest; in a composed font it is raised further where the accent lifts
// ask for it.
void WesternFont::chooseLayout() {
    int top = 0;
    int depth = 0;
    for (const Symbol& symbol : _symbols) {
        // Accents stay out of the measure: they are cut to their ink and do not stand in a
        // letter's cell.
        if (symbol.kind != Kind::LETTER || symbol.image.width == 0) continue;
        top = std::max(top, symbol.image.top);
        depth = std::max(depth, symbol.image.height - symbol.image.top);
    }
    if (_style.composes) {
        // With capitals 9 rows high, a lift of 2 and a gap of 1, the cell must reach 9 + 2 + 1 - 1
        // = 11 rows above the baseline.
        top = std::max(top, _capTop + _style.upperLift + _style.accentGap - 1);
        top = std::max(top, _xTop + _style.lowerLift + _style.accentGap - 1);
    }
    _layout = std::make_unique<CellLayout>(top, top + depth, _style.padLeft, _style.padRight);
}

void WesternFont::checkUsedSymbols() const {
    const std::vector<bool> used = WesternCodePage::usedSymbols();
    for (int symbol = 0; symbol < WesternCodePage::kSymbols; ++symbol) {
        if (!used[symbol] || symbol == kSpace || symbol == kColourEscape) continue;
        const int index = symbol - _style.firstSymbol;
        // A negative index is a used symbol that lies before the font's first one; testing it
        // first keeps the lookup within the vector.
        if (index < 0 || _symbols[size_t(index)].kind == Kind::PLACEHOLDER) {
            char text[96];
            snprintf(text, sizeof text, "the %s font has no glyph for symbol %d",
                     _style.name.c_str(), symbol);
            throw std::runtime_error(text);
        }
    }
}

std::vector<GlyphImage> WesternFont::cells() const {
    // Transparent pixels carry a grey too: 0 in an outlined font, 255 in a white one.
    const uint8_t clearGrey = _style.outlined ? 0 : 255;
    std::vector<GlyphImage> cells;
    for (const Symbol& symbol : _symbols) {
        switch (symbol.kind) {
            case Kind::PLACEHOLDER:
                cells.push_back(CellLayout::placeholder(clearGrey));
                break;
            case Kind::LETTER:
                cells.push_back(_layout->letter(symbol.image));
                break;
            case Kind::ACCENT:
                cells.push_back(_layout->accent(symbol.image));
                break;
        }
    }
    return cells;
}

std::vector<FontImage> WesternFont::pages() const {
    const std::string stem = "gfx/font/font-" + _style.name;
    // A lone page has no number in its path, while split pages do, as in font-large-1.tga.
    if (_style.pages == 1) return {PagePacker::packOne(stem + ".tga", cells())};
    return PagePacker::packEvenly(
        [&](int page) { return stem + "-" + std::to_string(page) + ".tga"; }, cells(),
        _style.pages);
}

}  // namespace mkfonts
