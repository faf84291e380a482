/*
 * Fills a scroller with two-column credit lines and shows it over the shared backdrop for a fixed
 * time. buildCredits works on whatever scroller it is given and touches nothing of the screen, so
 * it can be used apart from it. The constructor makes the version label and the scroller and hands
 * both over as children.
 */
#include "screens/ContextCredits.h"

#include "gfx/Camera.h"
#include "gfx/FontQuad.h"
#include "screens/ContextScroller.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr double kDuration = 124.0;
const char kVersionLine[] = "ZRKXmasdemo v3.60";
const UColor kVersionColour(0, 128, 255, 255);
constexpr float kVersionInset = 4.0f;
constexpr float kVersionLift = 2.0f;
// Right-aligned, raised by the font's whole height.
constexpr int kVersionFlags = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_LINE_DOWN;

// Walks the text ids as consecutive integers, both ends included, so the ids from first to last
// must stay unbroken and in display order. The first column is left empty, which puts the names
// under the one on the heading's own line.
void addNames(ContextScroller* scroller, TextId first, TextId last) {
    for (int id = first; id <= last; ++id)
        scroller->addLine(UString(), MenuScreenLayout::text(TextId(id)));
}

}  // namespace

void buildCredits(ContextScroller* scroller) {
    using Layout = MenuScreenLayout;
    const UString none;
    // One space rather than an empty string, so the lines that use it pass a second column that is
    // not empty.
    const UString blank(" ");
    scroller->addTitle(Layout::text(TEXT_ZARNOK));
    scroller->addLine(Layout::text(TEXT_ORBALUXCAPS), none);
    scroller->addLine(none, none);
    scroller->addLine(Layout::text(TEXT_COPYRIGHT), none);
    scroller->addLine(none, none);
    scroller->addLine(Layout::text(TEXT_CREDITS1A1), blank);
    scroller->addLine(Layout::text(TEXT_CREDITS1A2), blank);
    scroller->addLine(Layout::text(TEXT_CREDITS1A3), Layout::text(TEXT_CREDITS1B));
    scroller->addLine(Layout::text(TEXT_CREDITS2A), Layout::text(TEXT_CREDITS2B1));
    scroller->addLine(none, Layout::text(TEXT_CREDITS2B2));
    scroller->addLine(Layout::text(TEXT_CREDITS3A), Layout::text(TEXT_CREDITS3B));
    scroller->addLine(Layout::text(TEXT_CREDITS4A), Layout::text(TEXT_CREDITS4B));
    scroller->addLine(Layout::text(TEXT_CREDITS5A), Layout::text(TEXT_CREDITS5B1));
    addNames(scroller, TEXT_CREDITS5B2, TEXT_CREDITS5B4);
    scroller->addLine(Layout::text(TEXT_CREDITS6A), Layout::text(TEXT_CREDITS6B));
    scroller->addLine(Layout::text(TEXT_CREDITS10A), Layout::text(TEXT_CREDITS10B1));
    addNames(scroller, TEXT_CREDITS10B2, TEXT_CREDITS10B44);
}

ContextCredits::ContextCredits() {
    _background.set(GLOBAL->_backdrop);
    bDeleteWhenFinished = true;
    bSkippable = true;
    _duration = kDuration;
    // On an 800 x 600 view the anchor is (400 - 4, -300 + 2) = (396, -298). The text ends there,
    // since it is right-aligned.
    auto* version =
        new TextBox(Camera::halfWidth() - kVersionInset, -Camera::halfHeight() + kVersionLift, 0.0f,
                    kVersionLine, GLOBAL->_fontTiny, kVersionColour);
    version->fontFlags = kVersionFlags;
    version->bShadow = false;
    addChild(version);
    _scroller = new ContextScroller();
    buildCredits(_scroller);
    addChild(_scroller);
}

ContextCredits::~ContextCredits() = default;
