#pragma once

#include <cstddef>
#include <cstdint>

#include "core/JexBase.h"
#include "core/UColor.h"
#include "core/UString.h"
#include "text/TextRun.h"

class FontQuad;

// One line of text cut into runs of one colour each (its TextRun children,
// in order), with the sum of their widths. Colour mark-up is byte 30 and
// eight characters, authored as "{RRGGBB}"; {000001} goes back to the
// drawer's default colour. Every line starts in the default colour.
//
// Mark-up that cannot be read (cut short by the end of the text, or without
// a number after its brace) is not mark-up: its byte 30 and characters are
// drawn as they stand, so a text from outside can never stop the program.
class TextLine : public JexBase {
public:
    static constexpr char MARKUP = 30;
    // Byte 30 and the eight characters after it.
    static constexpr size_t MARKUP_LENGTH = 9;

    TextLine(UString text, FontQuad* font);

    // The colour of the eight characters after a byte 30, or false when they
    // cannot be read as mark-up.
    static bool readMarkup(const char* eight, UColor& color);
    // Calls visit(start, length, colour) for every non-empty stretch of the
    // text in one colour, in order; readable mark-up is left out.
    template <class Visit>
    static void forEachRun(const UString& text, Visit visit);
    // The width the line would have: readable mark-up takes no room.
    static int32_t measure(const UString& text, FontQuad* font);
    // Calls visit(const TextRun&) for each run the line was cut into, in order.
    template <class Visit>
    void visitRuns(Visit visit) const {
        for (BasicLink* node = _firstChild; node; node = node->_next) {
            if (!node->isSkipped()) visit(static_cast<const TextRun&>(*node));
        }
    }

    int32_t width = 0;
};

template <class Visit>
void TextLine::forEachRun(const UString& text, Visit visit) {
    UColor color = TEXT_DEFAULT_COLOR;
    size_t runStart = 0;
    size_t searchFrom = 0;
    for (;;) {
        const size_t escape = text.find(MARKUP, searchFrom);
        if (escape == UString::npos) break;
        UColor next;
        if (text.length() - escape < MARKUP_LENGTH || !readMarkup(text.data() + escape + 1, next)) {
            searchFrom = escape + 1;
            continue;
        }
        if (escape > runStart) visit(runStart, escape - runStart, color);
        color = next;
        runStart = searchFrom = escape + MARKUP_LENGTH;
    }
    if (text.length() > runStart) visit(runStart, text.length() - runStart, color);
}
