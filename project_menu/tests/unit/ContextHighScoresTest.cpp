/*
 * Checks the high score table and its options screen by running whole frames and clicking on the
 * screens. The fixture fills one row of the default table, marks it as the latest rank and pushes
 * the screen; small helpers then carry a test through the options screen and the yes/no question.
 * Results are read back from the shared global object: the score rows, the latest rank, the
 * network flag and the pending web address. The text functions are tested apart from the screen,
 * on rows built by hand.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>

#include "audio/Sound.h"
#include "input/KeyIndex.h"
#include "screens/ContextHighScoreOptions.h"
#include "screens/ContextHighScores.h"
#include "screens/ContextNetWizard.h"
#include "screens/ContextUploadScores.h"
#include "support/FakeBrowser.h"
#include "support/ScreenFixture.h"
#include "widgets/ContextMessageBox.h"
#include "widgets/MenuButton.h"

namespace {

// The hall of fame on the stack with its options screen reachable; the table
// starts from the defaults with one named, placed row.
class ContextHighScoresTest : public ScreenFixture {
protected:
    void SetUp() override {
        ScreenFixture::SetUp();
        beep = std::make_unique<Sound>("messageBeep.ogg", false, 1);
        // The resource table is given a raw pointer while beep keeps the ownership, so the sound
        // has to stay alive as long as a screen may use it.
        textures->resources.addResource("messageBeep", beep.get());
        // The defaults go in first; a reset after the row is filled would wipe it again.
        global->_settings.resetScores();
        HighScoreEntry& third = global->_settings.scores[3];
        std::strcpy(third.name, "Ada");
        third.score = 1234567;
        third.wave = 121;
        global->_profiles.setLatestRank(3);
        scores = new ContextHighScores();
        stack().pushContext(scores);
        frame();
    }

    // The sound dies before the engine.
    void TearDown() override {
        destroyGlobal();
        beep.reset();
        ScreenFixture::TearDown();
    }

    // Gives null when the click left some other screen on top, so the tests assert the result
    // before they use it.
    ContextHighScoreOptions* openOptions() {
        clickAt(scores->_moreOptionsButton->position);
        return dynamic_cast<ContextHighScoreOptions*>(top());
    }

    // Clicks Reset scores and answers the question with the button.
    void resetAnswering(ContextHighScoreOptions* options, bool bYes) {
        clickAt(options->_resetButton->position);
        auto* box = dynamic_cast<ContextMessageBox*>(top());
        ASSERT_NE(box, nullptr);
        clickAt((bYes ? box->_button1 : box->_button2)->position);
        // One more frame lets the stack remove the finished box, which puts the options screen
        // back on top.
        frame();
        ASSERT_EQ(top(), options);
    }

    std::unique_ptr<Sound> beep;
    ContextHighScores* scores = nullptr;
};

HighScoreEntry entry(const char* name, int32_t score, int32_t wave) {
    HighScoreEntry e{};
    // The copy is cut at the field's size and takes no terminator along: "Ada" ends at the zeroes
    // from e{}, while 16 letters fill the field to its last byte.
    std::memcpy(e.name, name, std::min(std::strlen(name), sizeof e.name));
    e.score = score;
    e.wave = wave;
    return e;
}

TEST_F(ContextHighScoresTest, RowTexts) {
    // Wave 120 is still a number, 121 becomes "WIN". 0x41414141 is 1,094,795,585 and consists of
    // four 'A' bytes, so a name read past its field would show extra As.
    const struct {
        HighScoreEntry row;
        const char* name;
        const char* wave;
        const char* score;
    } cases[] = {
        {entry("", 100000, 10), "...", "10", "100,000"},
        {entry("Ada", 999, 120), "Ada", "120", "999"},
        {entry("Bob", 1234567, 121), "Bob", "WIN", "1,234,567"},
        // A full field has no terminator: the score's bytes follow it.
        {entry("ABCDEFGHIJKLMNOP", 0x41414141, 1), "ABCDEFGHIJKLMNOP", "1", "1,094,795,585"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ContextHighScores::shownName(c.row), UString(c.name));
        EXPECT_EQ(ContextHighScores::shownWave(c.row), UString(c.wave));
        EXPECT_EQ(ContextHighScores::shownScore(c.row), UString(c.score));
    }
}

TEST_F(ContextHighScoresTest, HighlightSwingsBetweenTheTwoGreens) {
    for (int i = 0; i < 40; ++i) {
        frame();
        const UColor c = scores->_highlightColour;
        // Only bounds are checked, so the test does not depend on where in the swing a frame
        // falls.
        EXPECT_GE(c.r, 128);
        EXPECT_LE(c.r, 192);
        EXPECT_EQ(c.g, 255);
        EXPECT_LE(c.b, 128);
        EXPECT_EQ(c.a, 255);
    }
}

TEST_F(ContextHighScoresTest, ResetAnsweredNoChangesNothing) {
    ContextHighScoreOptions* options = openOptions();
    ASSERT_NE(options, nullptr);
    const HighScoreFile& settings = global->_settings;
    HighScoreEntry before[HighScoreRecord::SCORE_COUNT];
    // settings refers to the live table, so the rows must be copied before the question is
    // answered.
    std::memcpy(before, settings.scores, sizeof before);
    resetAnswering(options, false);
    EXPECT_EQ(std::memcmp(before, settings.scores, sizeof before), 0);
    EXPECT_EQ(global->_profiles.latestRank(), 3);
}

TEST_F(ContextHighScoresTest, ResetAnsweredYesRestoresTheDefaultsAndShowsThemBelow) {
    ContextHighScoreOptions* options = openOptions();
    ASSERT_NE(options, nullptr);
    resetAnswering(options, true);
    EXPECT_EQ(global->_profiles.latestRank(), ProfileData::NO_RANK);
    pressKey(DIK_ESCAPE);
    ASSERT_EQ(top(), scores);
    for (int i = 0; i < HighScoreRecord::SCORE_COUNT; ++i) {
        const HighScoreEntry& row = global->_settings.scores[i];
        EXPECT_EQ(ContextHighScores::shownName(row), UString("..."));
        // Scores fall by 10,000 and waves by one per row: row 3, which held Ada, must now read
        // "...", 70,000 and wave 7.
        EXPECT_EQ(ContextHighScores::shownScore(row), Global::formatThousands(100000 - 10000 * i));
        EXPECT_EQ(row.wave, 10 - i);
    }
}

TEST_F(ContextHighScoresTest, UploadOpensTheWizardUntilTheNetworkIsConfigured) {
    ContextHighScoreOptions* options = openOptions();
    ASSERT_NE(options, nullptr);
    global->_settings.bNetworkConfigured = 0;
    clickAt(options->_uploadButton->position);
    EXPECT_NE(dynamic_cast<ContextNetWizard*>(top()), nullptr);
    pressKey(DIK_ESCAPE);
    ASSERT_EQ(top(), options);
    // The flag is flipped while the same options screen stays open, so the choice has to be made
    // at the click, not when the screen is built.
    global->_settings.bNetworkConfigured = 1;
    clickAt(options->_uploadButton->position);
    auto* upload = dynamic_cast<ContextUploadScores*>(top());
    ASSERT_NE(upload, nullptr);
    // Nothing is sent before Next.
    EXPECT_EQ(upload->_upload._request, nullptr);
    EXPECT_FALSE(upload->_upload._nextButton->bDisabled);
}

TEST_F(ContextHighScoresTest, WorldWideScoresEndTheProgramWithTheTablePage) {
    FakeBrowser browser;
    ASSERT_NE(openOptions(), nullptr);
    clickAt(Vec3(0.0f, 100.0f, 0.0f));
    EXPECT_TRUE(stack().bQuitRequest);
    EXPECT_EQ(global->_pendingWebAddress, UString("http://127.0.0.1/zrk/highscoretable.php"));
}

}  // namespace
