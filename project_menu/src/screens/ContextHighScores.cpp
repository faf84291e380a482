/*
 * Draws the score table of the global settings record from cached row strings. Each tick works out
 * the pulsing colour and checks the options button; each draw first refreshes the cache, then
 * prints the rows, giving the pulsing colour to the one whose index equals the latest rank. The
 * cache keeps a raw copy of the entries it was built from, and a difference from that copy is what
 * triggers a rebuild.
 */
#include "screens/ContextHighScores.h"

#include <cmath>
#include <cstring>

#include "core/Jex.h"
#include "gfx/Camera.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "screens/ContextHighScoreOptions.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuButton.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kMoreOptionsInset = 148.0f;
constexpr float kFirstRowY = 150.0f;
constexpr float kRowPitch = 30.0f;
constexpr float kNameX = -250.0f;
constexpr float kWaveX = 0.0f;
constexpr float kScoreX = 250.0f;
constexpr int32_t kWonWave = 121;
const UColor kPulseFrom(128, 255, 0, 255);
const UColor kPulseTo(192, 255, 128, 255);
const UColor kRowColour = kWhite;
constexpr double kPulseSpeed = 16.0;

}  // namespace

ContextHighScores::ContextHighScores() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_HIGHSCORES);
    MenuScreenLayout::addBackButton(this, TEXT_OK);
    _moreOptionsButton =
        new MenuButton(Camera::halfWidth() - kMoreOptionsInset, MenuScreenLayout::bottomRowY(),
                       0.0f, MenuScreenLayout::text(TEXT_HIGHSCOREOPTIONSDOTS), UString());
    addChild(_moreOptionsButton);
}

ContextHighScores::~ContextHighScores() = default;

UString ContextHighScores::shownName(const HighScoreEntry& entry) {
    // The stored name need not end in a zero: the search stops at NAME_SIZE, so a name that fills
    // the field is taken whole without reading past it.
    const size_t length = strnlen(entry.name, HighScoreEntry::NAME_SIZE);
    return length ? UString(entry.name, length) : UString("...");
}

UString ContextHighScores::shownWave(const HighScoreEntry& entry) {
    // Only the exact value counts as a win: 121 shows the text, while 120 or 122 prints as a
    // number.
    if (entry.wave == kWonWave) return MenuScreenLayout::text(TEXT_HIGHSCOREWON);
    return formatString("%d", entry.wave);
}

UString ContextHighScores::shownScore(const HighScoreEntry& entry) {
    return Global::formatThousands(entry.score);
}

void ContextHighScores::tickContents(double t, double dt) {
    Context::tickContents(t, dt);
    // Maps the sine's -1 to 1 onto 0 to 1, so a sine of 0 gives 0.5, the halfway mix. At 16
    // radians a second one full pulse takes about 0.39 s.
    const float f = float(0.5 + 0.5 * std::sin(kPulseSpeed * t));
    lerpColour(_highlightColour, kPulseFrom, kPulseTo, f);
    if (_moreOptionsButton->consumeActivated())
        GLOBAL->_contextManager->pushContext(new ContextHighScoreOptions());
}

void ContextHighScores::refreshRowTexts() {
    const HighScoreEntry* entries = GLOBAL->_settings.scores;
    // The flag is needed because the copy starts zeroed: a table of all zero bytes would match it
    // at once and leave the row texts empty. The comparison takes in the bytes after a short
    // name's end as well; a difference there costs only a rebuild.
    if (bRowTextsBuilt && std::memcmp(entries, _shownEntries, sizeof _shownEntries) == 0) return;
    std::memcpy(_shownEntries, entries, sizeof _shownEntries);
    for (int i = 0; i < HighScoreRecord::SCORE_COUNT; ++i) {
        _names[i] = shownName(entries[i]);
        _waves[i] = shownWave(entries[i]);
        _scores[i] = shownScore(entries[i]);
    }
    bRowTextsBuilt = true;
}

void ContextHighScores::drawContents() {
    Context::drawContents();
    refreshRowTexts();
    FontQuad* font = GLOBAL->_fontMedium;
    // A rank that equals no row index leaves all the rows white.
    const int highlighted = GLOBAL->_profiles.latestRank();
    for (int i = 0; i < HighScoreRecord::SCORE_COUNT; ++i) {
        // Row 0 sits at 150 and row 9 at 150 - 9 * 30 = -120.
        const float y = kFirstRowY - kRowPitch * float(i);
        const UColor colour = i == highlighted ? _highlightColour : kRowColour;
        font->drawTextAt(kNameX, y, 0.0f, colour, 0, _names[i]);
        font->drawTextAt(kWaveX, y, 0.0f, colour, FontQuad::ALIGN_RIGHT, _waves[i]);
        font->drawTextAt(kScoreX, y, 0.0f, colour, FontQuad::ALIGN_RIGHT, _scores[i]);
    }
}
