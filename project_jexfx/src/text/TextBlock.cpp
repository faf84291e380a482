#include "text/TextBlock.h"

#include "text/TextLine.h"

// The appended space makes the last line end exactly at the end of the text.
TextBlock::TextBlock(UString text, FontQuad* font, int32_t maxWidth) {
    if (text.isEmpty()) return;
    text += ' ';
    for (size_t start = 0; start < text.length();) {
        const size_t end = findLineEnd(text, start, font, maxWidth);
        addLast(new TextLine(text.substr(start, end - start), font));
        start = end + 1;
    }
    for (BasicLink* node = _firstChild; node; node = node->_next) {
        if (node->bDead || node->bDetached) continue;
        const int32_t lineWidth = static_cast<TextLine*>(node)->width;
        if (lineWidth > width) width = lineWidth;
    }
}

// Each candidate break is measured from the start of the line again, with
// mark-up taking no room, exactly as the line will be built. A space at the
// very start of the line is never used to end an overlong line.
size_t TextBlock::findLineEnd(const UString& text, size_t start, FontQuad* font, int32_t maxWidth) {
    size_t last = UString::npos;
    for (;;) {
        const size_t from = last == UString::npos ? start : last + 1;
        const size_t lineBreak = text.find(LINE_BREAK, from);
        const size_t space = text.find(' ', from);
        const size_t candidate = lineBreak < space ? lineBreak : space;
        if (candidate == UString::npos) return last == UString::npos ? text.length() : last;
        if (TextLine::measure(text.substr(start, candidate - start), font) > maxWidth) {
            return last != UString::npos && last > start ? last : candidate;
        }
        if (text[candidate] == LINE_BREAK) return candidate;
        last = candidate;
    }
}
