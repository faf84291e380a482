#pragma once

#include <cstdint>

#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"
#include "language/TextIds.h"

class FontQuad;

// A modal screen with an optional title, a word-wrapped message and up to
// two buttons, drawn over the frozen screen beneath it. It reports the
// button chosen by writing into an int that its opener owns: -1 no answer
// (still open, or closed by Escape, a click or a fire key), 0 the first
// button, 1 the second. The stack deletes it when it has finished.
//
// An opener sets the fields it needs, calls layout once and pushes the box.
class ContextMessageBox : public Context {
public:
    ContextMessageBox();
    ~ContextMessageBox() override;

    // The screen beneath first, with its own camera, then the box's children.
    void drawContents() override;

    // Writes -1 into the result target, measures the box and adds the title
    // and the message lines as children. The message breaks at each "|" and,
    // with the medium font, where a line would grow wider than three quarters
    // of the view; title and lines are drawn only with the global fonts.
    // A box with at most one button is skippable.
    void layout();
    // The answer of button 0 (the first) or 1 (the second): written into the
    // result target when there is one; the box finishes.
    void choose(int32_t button);

    // The current language's text; empty while no language is chosen.
    static UString text(TextId number);

    // Centre of the box; the screen's centre for every opener.
    Vec3 _centre;
    // Empty: no title.
    UString _title;
    UString _text;
    // Empty: no such button.
    UString _caption1;
    UString _caption2;
    // Borrowed; null when the answer is not reported.
    int32_t* _result = nullptr;

    // Set by layout: the content area (_width by _height, the frame around
    // it not counted), the line pitch and the number of message lines.
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _step = 0;
    int32_t _lineCount = 0;

private:
    int32_t captionCount() const;
    // Adds the title, then the lines, from the top of the content area down.
    void addTexts(FontQuad* medium, FontQuad* large, JexBase* block);
    void addLine(JexBase* line, FontQuad* medium, float y);
};
