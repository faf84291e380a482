#include "text/TextLine.h"

#include <cstdio>
#include <cstring>

#include "gfx/FontQuad.h"

namespace {

// The mark-up number that switches back to the drawer's default colour.
constexpr unsigned kDefaultColourMarkup = 1;

}  // namespace

TextLine::TextLine(UString text, FontQuad* font) {
    forEachRun(text, [&](size_t start, size_t length, UColor color) {
        addLast(new TextRun(text.substr(start, length), font, color));
    });
    for (BasicLink* run = _firstChild; run; run = run->_next) {
        if (!run->bDead && !run->bDetached) width += static_cast<TextRun*>(run)->width;
    }
}

// Read as "{%x}" within the eight characters: a brace, then up to seven hex
// digits; what follows the digits is not checked.
bool TextLine::readMarkup(const char* eight, UColor& color) {
    char markup[MARKUP_LENGTH];
    std::memcpy(markup, eight, MARKUP_LENGTH - 1);
    markup[MARKUP_LENGTH - 1] = '\0';
    unsigned value = 0;
    if (std::sscanf(markup, "{%8x", &value) != 1) return false;
    color = value == kDefaultColourMarkup
                ? TEXT_DEFAULT_COLOR
                : UColor(uint8_t(value >> 16), uint8_t(value >> 8), uint8_t(value), 255);
    return true;
}

int32_t TextLine::measure(const UString& text, FontQuad* font) {
    int32_t total = 0;
    forEachRun(text, [&](size_t start, size_t length, UColor) {
        int width = 0;
        int height = 0;
        font->measureText(text.substr(start, length), width, height);
        total += width;
    });
    return total;
}
