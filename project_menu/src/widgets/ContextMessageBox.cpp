/*
 * Shows a message with an optional title and up to two answer buttons over the context before it.
 * The layout step measures the texts, settles the box size and then creates the panel, texts and
 * buttons as children, so the texts, captions and centre must be set before it runs. Each tick
 * then polls the buttons, and an activated one stores its answer through the result pointer and
 * finishes the box. The box is marked for deletion when finished, so the answer has to live
 * outside it.
 */
#include "widgets/ContextMessageBox.h"

#include <algorithm>

#include "audio/Sound.h"
#include "core/Jex.h"
#include "files/Resources.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "text/TextBlock.h"
#include "text/TextBox.h"
#include "text/TextLine.h"
#include "text/TextRun.h"
#include "widgets/FramePanel.h"
#include "widgets/MenuButton.h"

namespace {

// The narrowest box, and the narrowest one that holds a row of buttons.
constexpr int32_t kMinWidth = 192;
constexpr int32_t kMinWidthWithButtons = 330;
// Room below the lines for the row of buttons.
constexpr int32_t kButtonRowHeight = 50;
// A margin of 50 around the content area.
constexpr float kPanelMargin = 100.0f;
// Two buttons sit this far left and right of the centre; a lone first one
// is centred, a lone second one keeps its place on the right.
constexpr float kButtonOffset = 85.0f;
constexpr int kAnswerButtonWidth = 160;
constexpr float kButtonRowLift = 25.0f;
constexpr float kPopPitch = 1.0f;
// The message wraps at three quarters of the view's width.
constexpr float kWrapShare = 0.75f;
// Left-aligned for the runs of a line; the title keeps the text box's
// centred default.
constexpr int32_t kRunFlags = 3;

int32_t countBrokenLines(const UString& text) {
    // A text with two breaks has three lines, but an empty one has none, not one.
    if (text.isEmpty()) return 0;
    return 1 + int32_t(std::count(text.str().begin(), text.str().end(), TextBlock::LINE_BREAK));
}

TextBox* plainText(float x, float y, float z, const UString& text, FontQuad* font, UColor color) {
    auto* box = new TextBox(x, y, z, text, font, color);
    box->bShadow = false;
    return box;
}

}  // namespace

ContextMessageBox::ContextMessageBox() : _caption1(text(TEXT_OK)) {
    bDeleteWhenFinished = true;
}

ContextMessageBox::~ContextMessageBox() = default;

UString ContextMessageBox::text(TextId number) {
    const Language* language = JEX ? JEX->_language.get() : nullptr;
    // Without a selected language the text is empty. A box created then has an empty first
    // caption, and so no button unless a caption is set later.
    if (!language || language->currentLanguage < 0) return UString();
    return UString(language->getText(number));
}

int32_t ContextMessageBox::captionCount() const {
    return int32_t(!_caption1.isEmpty()) + int32_t(!_caption2.isEmpty());
}

void ContextMessageBox::layout() {
    // Marks the box as unanswered; a button later overwrites this with 0 or 1.
    if (_result) *_result = -1;
    FontQuad* medium = GLOBAL ? GLOBAL->_fontMedium : nullptr;
    FontQuad* large = GLOBAL ? GLOBAL->_fontLarge : nullptr;
    // Without the medium font nothing can be measured, so the block gets no text and the lines are
    // counted from the breaks alone.
    TextBlock block(medium ? _text : UString(), medium, int32_t(Camera::fovWidth() * kWrapShare));
    _lineCount = 0;
    if (medium) {
        block.visitLines([&](const TextLine&) { ++_lineCount; });
    } else {
        _lineCount = countBrokenLines(_text);
    }
    // The line pitch is the font's height plus a quarter, cut to a whole number: 20 gives 25, and
    // 22 gives 27.
    _step = medium ? int32_t(float(medium->_maxHeight) * 1.25f) : 0;
    int32_t minWidth = kMinWidth;
    int32_t titleHeight = 0;
    if (!_title.isEmpty()) {
        int titleWidth = 0;
        int unused = 0;
        if (large) large->measureText(_title, titleWidth, unused);
        minWidth = std::max(titleWidth, kMinWidth);
        // Must equal the distance the pen moves past the title when the texts are added, or the
        // lines would sit off their place in the box.
        titleHeight = _step + (large ? large->_maxHeight : 0);
    }
    _width = std::max(block.width, minWidth);
    // With a pitch of 25, three lines take 75. A title in a font 30 high adds 55, making 130, and
    // a button row adds 25 + 50, making 205.
    _height = _lineCount * _step + titleHeight;
    const int32_t captions = captionCount();
    if (captions >= 1) {
        _height += _step + kButtonRowHeight;
        _width = std::max(_width, kMinWidthWithButtons);
    }
    // With at most one caption there is nothing to choose between, so the box may be skipped. With
    // two, the flag keeps its earlier value.
    if (captions <= 1) bSkippable = true;
    // Never narrower than tall.
    _width = std::max(_width, _height);
    addChild(new FramePanel(_centre.x, _centre.y, _centre.z, UString(),
                            float(_width) + kPanelMargin, float(_height) + kPanelMargin, true));
    addTexts(medium, large, block);
    if (captions >= 1) addButtons(captions);
}

void ContextMessageBox::addButtons(int32_t captions) {
    // Heights grow upward, so the row is measured from the bottom edge: a centre at 300 and a
    // height of 205 put it at 222.5.
    const float row = _centre.y - float(_height) / 2 + kButtonRowLift;
    if (!_caption1.isEmpty()) {
        const float x = captions == 1 ? _centre.x : _centre.x - kButtonOffset;
        _button1 = new MenuButton(x, row, _centre.z, _caption1, UString());
        _button1->setWidth(kAnswerButtonWidth);
        addChild(_button1);
    }
    if (!_caption2.isEmpty()) {
        // The second button answers 1 even when it is the only one, because answers follow the
        // caption's place and not the number of buttons.
        _button2 = new MenuButton(_centre.x + kButtonOffset, row, _centre.z, _caption2, UString());
        _button2->setWidth(kAnswerButtonWidth);
        addChild(_button2);
    }
}

void ContextMessageBox::addTexts(FontQuad* medium, FontQuad* large, const TextBlock& block) {
    // The pen is an offset from the centre, starting at the top edge and moving down one pitch for
    // each line.
    float pen = float(_height) / 2;
    if (!_title.isEmpty()) {
        if (large) {
            addChild(plainText(_centre.x, _centre.y + pen, _centre.z, _title, large, kWhite));
            pen -= float(large->_maxHeight);
        }
        pen -= float(_step);
    }
    block.visitLines([&](const TextLine& line) {
        addLine(line, medium, _centre.y + pen);
        pen -= float(_step);
    });
}

// Each line is centred on the box, its runs side by side in their colours.
void ContextMessageBox::addLine(const TextLine& line, FontQuad* medium, float y) {
    int32_t x = -(line.width / 2);
    line.visitRuns([&](const TextRun& run) {
        // Runs left in the default text colour turn white here; runs with a colour of their own
        // keep it.
        const UColor color = run.color.toWord() == TEXT_DEFAULT_COLOR.toWord() ? kWhite : run.color;
        TextBox* box = plainText(_centre.x + float(x), y, _centre.z, run.text, medium, color);
        box->fontFlags = kRunFlags;
        addChild(box);
        x += run.width;
    });
}

void ContextMessageBox::choose(int32_t button) {
    if (_result) *_result = button;
    bFinished = true;
}

void ContextMessageBox::onActivate(bool bFirst) {
    // The sound plays on the first activation only, not when the box becomes active again.
    if (!bFirst) return;
    findResource<Sound>("pop")->playAtPitch(kPopPitch);
}

void ContextMessageBox::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    answerIfActivated(_button1, 0);
    // Polled after the first button, so if both were activated in one tick, answer 1 replaces
    // answer 0.
    answerIfActivated(_button2, 1);
}

void ContextMessageBox::answerIfActivated(MenuButton* button, int32_t answer) {
    // The pointer is null for a button whose caption was empty at layout.
    if (button && button->consumeActivated()) choose(answer);
}

void ContextMessageBox::drawContents() {
    // The previous context is rendered first so that it stays visible behind the box.
    if (_parent && _prev) static_cast<Context*>(_prev)->render();
    Context::drawContents();
}
