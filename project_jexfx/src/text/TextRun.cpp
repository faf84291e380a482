/*
 * Measures a run's width once, on construction, and discards the height.
 */
#include "text/TextRun.h"

#include "gfx/FontQuad.h"

TextRun::TextRun(const UString& text, FontQuad* font, UColor color) : text(text), color(color) {
    int height = 0;
    font->measureText(text, width, height);
}
