#pragma once

#include <cstdint>

#include "core/UString.h"
#include "core/Vec3.h"
#include "gfx/Context.h"
#include "language/TextIds.h"

class FontQuad;
class MenuButton;
class TextBlock;
class TextLine;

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

    // The first activation plays "pop"; a missing sound is fatal there.
    void onActivate(bool bFirst) override;
    // The children tick (the buttons among them), then a button that was
    // activated gives its answer; when both were, the second one's stands.
    void tickContents(double t, double dt) override;
    // The screen beneath first, with its own camera, then the box's children.
    void drawContents() override;

    // Writes -1 into the result target, measures the box and adds, in this
    // order, the framed panel, the title, the message lines and the buttons
    // as children. The message breaks at each "|" and, with the medium font,
    // where a line would grow wider than three quarters of the view; title
    // and lines are drawn only with the global fonts. A box with at most one
    // button is skippable. A missing panel or button artwork is fatal.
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
    // Children made by layout for the captions that are not empty.
    MenuButton* _button1 = nullptr;
    MenuButton* _button2 = nullptr;

    // Set by layout: the content area (_width by _height, the frame around
    // it not counted), the line pitch and the number of message lines.
    int32_t _width = 0;
    int32_t _height = 0;
    int32_t _step = 0;
    int32_t _lineCount = 0;

private:
    int32_t captionCount() const;
    // Adds the title, then the lines, from the top of the content area down.
    void addTexts(FontQuad* medium, FontQuad* large, const TextBlock& block);
    void addLine(const TextLine& line, FontQuad* medium, float y);
    // The row of buttons, 25 units above the bottom of the content area.
    void addButtons(int32_t captions);
    void answerIfActivated(MenuButton* button, int32_t answer);
};
