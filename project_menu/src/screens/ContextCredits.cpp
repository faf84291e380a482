#include "screens/ContextCredits.h"

#include "core/Jex.h"
#include "gfx/FontQuad.h"
#include "gfx/JexGraphics.h"
#include "language/Language.h"
#include "screens/ContextScroller.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"

namespace {

constexpr double kDuration = 124.0;
const char kVersionLine[] = "ZRKXmasdemo v3.60";
const UColor kVersionColour(0, 128, 255, 255);
constexpr float kVersionInset = 4.0f;
constexpr float kVersionLift = 2.0f;
// Right-aligned, raised by the font's whole height.
constexpr int kVersionFlags = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_LINE_DOWN;

UString text(TextId id) {
    return UString(JEX->_language->getText(id));
}

void addNames(ContextScroller* scroller, TextId first, TextId last) {
    for (int id = first; id <= last; ++id) scroller->addLine(UString(), text(TextId(id)));
}

}  // namespace

void buildCredits(ContextScroller* scroller) {
    const UString none;
    const UString blank(" ");
    scroller->addTitle(text(TEXT_ZARNOK));
    scroller->addLine(text(TEXT_ORBALUXCAPS), none);
    scroller->addLine(none, none);
    scroller->addLine(text(TEXT_COPYRIGHT), none);
    scroller->addLine(none, none);
    scroller->addLine(text(TEXT_CREDITS1A1), blank);
    scroller->addLine(text(TEXT_CREDITS1A2), blank);
    scroller->addLine(text(TEXT_CREDITS1A3), text(TEXT_CREDITS1B));
    scroller->addLine(text(TEXT_CREDITS2A), text(TEXT_CREDITS2B1));
    scroller->addLine(none, text(TEXT_CREDITS2B2));
    scroller->addLine(text(TEXT_CREDITS3A), text(TEXT_CREDITS3B));
    scroller->addLine(text(TEXT_CREDITS4A), text(TEXT_CREDITS4B));
    scroller->addLine(text(TEXT_CREDITS5A), text(TEXT_CREDITS5B1));
    addNames(scroller, TEXT_CREDITS5B2, TEXT_CREDITS5B4);
    scroller->addLine(text(TEXT_CREDITS6A), text(TEXT_CREDITS6B));
    scroller->addLine(text(TEXT_CREDITS10A), text(TEXT_CREDITS10B1));
    addNames(scroller, TEXT_CREDITS10B2, TEXT_CREDITS10B44);
}

ContextCredits::ContextCredits() {
    _background.set(GLOBAL->_backdrop);
    bDeleteWhenFinished = true;
    bSkippable = true;
    _duration = kDuration;
    const JexGraphics* graphics = JEX->_graphics.get();
    const int halfWidth = graphics ? graphics->fovWidth / 2 : 400;
    const int halfHeight = graphics ? graphics->fovHeight / 2 : 300;
    auto* version = new TextBox(float(halfWidth) - kVersionInset, float(-halfHeight) + kVersionLift,
                                0.0f, kVersionLine, GLOBAL->_fontTiny, kVersionColour);
    version->fontFlags = kVersionFlags;
    version->bShadow = false;
    addChild(version);
    _scroller = new ContextScroller();
    buildCredits(_scroller);
    addChild(_scroller);
}

ContextCredits::~ContextCredits() = default;
