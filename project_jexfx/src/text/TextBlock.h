#pragma once

#include <cstddef>
#include <cstdint>

#include "core/JexBase.h"
#include "core/UString.h"
#include "text/TextLine.h"

class FontQuad;

// A text word-wrapped into lines that fit a maximum width in a font, with
// "|" as a forced line break: its TextLine children, in order, and the width
// of the widest. Lines break only at a space or a "|", which is dropped; a
// single word wider than the maximum stands alone on its line. It draws
// nothing: callers walk the lines and their runs.
class TextBlock : public JexBase {
public:
    // The character that breaks a line wherever it stands.
    static constexpr char LINE_BREAK = '|';

    TextBlock(UString text, FontQuad* font, int32_t maxWidth);

    // Calls visit(const TextLine&) for each line, from the top down.
    template <class Visit>
    void visitLines(Visit visit) const {
        for (BasicLink* node = _firstChild; node; node = node->_next) {
            if (!node->isSkipped()) visit(static_cast<const TextLine&>(*node));
        }
    }

    int32_t width = 0;

private:
    // The position, at or after start, at which the line starting there ends.
    static size_t findLineEnd(const UString& text, size_t start, FontQuad* font, int32_t maxWidth);
};
