/*
 * Plays a timed sequence: tickContents compares the clock with fixed times, and each hit either
 * adds children or starts the closing fade. The presents line, the logo and the legal line carry
 * their own lifetimes, so nothing here removes them. The fader is the context manager's, not the
 * screen's, and is steered only by setting its level and target.
 */
#include "screens/ContextIntro.h"

#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "screens/ContextScroller.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/ScreenFader.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuScreenLayout.h"
#include "widgets/TitleLogo.h"

namespace {

const UColor kLegalColour(255, 255, 255, 192);

// True in the one frame whose clock reaches the time.
bool reaches(double t, double dt, double time) {
    // The window takes in t but not t - dt. For 2.0 with dt = 0.02, a frame at 1.99 is too early,
    // 2.01 fires, and 2.03 does not, since 2.01 is already past. It relies on t - dt being the
    // clock of the frame before: a gap would skip an event and an overlap would repeat it.
    return t >= time && t - dt < time;
}

// The story's paragraphs, an empty row (0) between two.
constexpr TextId kStoryRows[] = {
    0,
    TEXT_INTRO21,
    TEXT_INTRO22,
    TEXT_INTRO23,
    TEXT_INTRO24,
    TEXT_INTRO25,
    0,
    TEXT_INTRO31,
    TEXT_INTRO32,
    TEXT_INTRO33,
    TEXT_INTRO34,
    TEXT_INTRO35,
    0,
    TEXT_INTRO41,
    TEXT_INTRO42,
    TEXT_INTRO43,
    TEXT_INTRO44,
    TEXT_INTRO45,
    TEXT_INTRO46,
    0,
    TEXT_INTRO51,
    TEXT_INTRO52,
    TEXT_INTRO53,
    TEXT_INTRO54,
    0,
    TEXT_INTRO61,
    TEXT_INTRO62,
    TEXT_INTRO63,
    TEXT_INTRO64,
    TEXT_INTRO65,
};

}  // namespace

ContextIntro::ContextIntro() {
    bDeleteWhenFinished = true;
    bSkippable = true;
    bShowPointer = false;
    _background.set(GLOBAL->_backdrop);
}

ContextIntro::~ContextIntro() = default;

ScreenFader& ContextIntro::fader() {
    return *GLOBAL->_contextManager->_screenFader;
}

void ContextIntro::onActivate(bool) {
    // Level and target are set together, so the view is black at once instead of moving there at
    // the fader's rate. The argument is ignored: a later activation starts from black too.
    fader()._level = 1.0f;
    fader()._target = 1.0f;
}

void ContextIntro::tickContents(double t, double dt) {
    if (reaches(t, dt, PRESENTS_TIME)) showPresents();
    if (reaches(t, dt, LOGO_TIME)) showLogo();
    if (reaches(t, dt, STORY_TIME)) showStory();
    // Black by 89 s, at the fader's rate.
    if (reaches(t, dt, FADE_OUT_TIME)) fader()._target = 1.0f;
    // Two seconds after the fade begins, which leaves about a second of black before the screen
    // goes.
    if (t > DURATION) bFinished = true;
    // Comes after the timeline, so that a child added in this frame is ticked in it as well.
    Context::tickContents(t, dt);
}

void ContextIntro::showPresents() {
    auto* presents = new TextBox(0.0f, 0.0f, 0.0f, MenuScreenLayout::text(TEXT_VTPRESENTS),
                                 GLOBAL->_fontMedium, kWhite);
    // Adding keeps the flags the text box starts with. It equals a bitwise or only while this flag
    // is not among them.
    presents->fontFlags += FontQuad::ALIGN_HALF_LINE_DOWN;
    // Added at 2 s, the line ends at 5 s, a second before the logo comes.
    presents->lifetime = 3.0;
    presents->fadeInTime = 0.5;
    presents->fadeOutTime = 0.5;
    presents->bShadow = false;
    addChild(presents);
}

void ContextIntro::showLogo() {
    auto* logo = new TitleLogo(true);
    // Added at 6 s, the logo ends at 16 s, so it overlaps the first second of the story, which
    // starts at 15 s.
    logo->lifetime = 10.0;
    logo->fadeInTime = 1.0;
    logo->fadeOutTime = 1.0;
    addChild(logo);
    const float legalY = -Camera::halfHeight() + 10.0f;
    auto* legal = new TextBox(0.0f, legalY, 0.0f, MenuScreenLayout::text(TEXT_COPYRIGHT),
                              GLOBAL->_fontSmall, kLegalColour);
    legal->fontFlags = FontQuad::ALIGN_CENTRE | FontQuad::ALIGN_LINE_DOWN;
    legal->lifetime = 4.0;
    legal->fadeInTime = 1.0;
    legal->fadeOutTime = 0.5;
    legal->bShadow = false;
    addChild(legal);
}

// The story climbs slowly over the backdrop; it goes with the intro.
void ContextIntro::showStory() {
    auto* story = new ContextScroller();
    addChild(story);
    story->addTitle(MenuScreenLayout::text(TEXT_INTRO11));
    for (TextId row : kStoryRows)
        story->addLine(row == 0 ? UString() : MenuScreenLayout::text(row), UString());
}
