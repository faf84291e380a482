#pragma once

#include <cstdint>

#include "core/JexBase.h"
#include "core/UColor.h"
#include "core/UString.h"

class FontQuad;

// The colour of a run that the drawer shows in its own default colour.
inline const UColor TEXT_DEFAULT_COLOR{0, 0, 1, 0};

// A stretch of a text line in one colour, with its width in the font the
// line was built with. It draws nothing: callers walk a line's runs and draw
// each where the previous one ended.
class TextRun : public JexBase {
public:
    TextRun(const UString& text, FontQuad* font, UColor color);

    UString text;
    int32_t width = 0;
    UColor color;
};
