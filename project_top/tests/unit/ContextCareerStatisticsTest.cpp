/*
 * Checks the career statistics screen at two levels. Tables drive the static formatters for
 * scores, flight times and percentages, and then whole screens are built over a profile and their
 * value column is read back as text. The screen fills its boxes while it is constructed, so the
 * profile and its figures must be in place before that.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "career/ContextCareerStatistics.h"
#include "support/LanguageNumbers.h"
#include "support/ScreenFixture.h"
#include "text/TextBox.h"

namespace {

using CareerStatisticsTest = ScreenFixture;

TEST_F(CareerStatisticsTest, ScoresShowTheExactTotalWithTheLanguagesSeparators) {
    // A total is billions × 1,000,000,000 + score. Once there are billions, the score part is
    // padded to nine digits: 5 with 2 billions reads 2,000,000,005, not 2,5.
    const struct {
        int32_t score;
        int32_t billions;
        const char* english;
    } cases[] = {
        {0, 0, "0"},
        {999, 0, "999"},
        {1234567, 0, "1,234,567"},
        {5, 2, "2,000,000,005"},
        {999999999, 1, "1,999,999,999"},
        {123456789, 2147483647, "2,147,483,647,123,456,789"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextCareerStatistics::formatScore(c.score, c.billions), UString(c.english))
            << c.english;
    language->setCurrentLanguage(FRENCH);
    // The separator is looked up after the language switch, so the expected text follows the
    // language data instead of repeating it.
    EXPECT_EQ(ContextCareerStatistics::formatScore(5, 2),
              UString("2") + language->getText(TEXT_THOUSANDSEPARATOR) + "000" +
                  language->getText(TEXT_THOUSANDSEPARATOR) + "000" +
                  language->getText(TEXT_THOUSANDSEPARATOR) + "005");
}

TEST_F(CareerStatisticsTest, FlightTimesAreTruncatedToWholeSeconds) {
    // 3725.9 seconds are 1 hour, 2 minutes and 5.9 seconds, shown as 01:02:05. Hours do not wrap
    // at a day and may take three digits; negative and NaN times show as zero.
    const struct {
        double seconds;
        const char* text;
    } cases[] = {
        {0.0, "00:00:00"},          {59.99, "00:00:59"},     {3725.9, "01:02:05"},
        {86400.0, "24:00:00"},      {360000.0, "100:00:00"}, {-5.0, "00:00:00"},
        {std::nan(""), "00:00:00"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextCareerStatistics::formatTime(c.seconds), UString(c.text)) << c.seconds;
}

TEST_F(CareerStatisticsTest, Percentages) {
    // Two decimals, rounded: 2 of 3 gives 66.67%. A total of zero or less gives 0.00% instead of a
    // division, and a part above its total is not capped at 100.
    const struct {
        int32_t part;
        int32_t total;
        const char* text;
    } cases[] = {
        {2, 3, "66.67%"}, {8, 8, "100.00%"}, {5, 0, "0.00%"},  {0, 0, "0.00%"},
        {3, -2, "0.00%"}, {3, 2, "150.00%"}, {1, 3, "33.33%"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ContextCareerStatistics::formatPercentage(c.part, c.total), UString(c.text))
            << c.part << " of " << c.total;
    // The decimal mark is a point in every language.
    language->setCurrentLanguage(GERMAN);
    EXPECT_EQ(ContextCareerStatistics::formatPercentage(2, 3), UString("66.67%"));
}

// The screen's value column, top to bottom.
std::vector<std::string> shownValues(const Context& screen) {
    std::vector<std::string> values;
    for (BasicLink* node = screen._firstChild; node; node = node->_next) {
        // Children that are not text boxes are passed over by the dynamic_cast. The static_cast
        // before it is unchecked and relies on every child being a JexBase.
        const auto* box = dynamic_cast<const TextBox*>(static_cast<JexBase*>(node));
        // The column is recognised by its x position alone, so moving it on the screen leaves this
        // list empty.
        if (box && box->position.x == 5.0f) values.push_back(box->text.str());
    }
    return values;
}

TEST_F(CareerStatisticsTest, ANewProfileShowsZeros) {
    global->_profiles.add("Ada");
    ContextCareerStatistics screen;
    // The five percentages at the end have totals of 0 here and must still show 0.00%.
    EXPECT_EQ(shownValues(screen),
              (std::vector<std::string>{"0", "00:00:00", "0", "0", "0", "0", "0.00%", "0.00%",
                                        "0.00%", "0.00%", "0.00%"}));
}

TEST_F(CareerStatisticsTest, EachRowShowsItsOwnFigure) {
    global->_profiles.add("Ada");
    // A reference into the profile itself, so the values set below are what the screen reads.
    CareerStats& c = global->_profiles.getCurrent().career;
    c.score.set(5);
    c.scoreBillions.set(2);
    c.time = 3725.9;
    c.missionsFlown.set(1234);
    c.missionsCompleted.set(3);
    c.missilesUsed.set(4);
    c.livesLost.set(5);
    // The pairs below give five different percentages, from 2 of 3 shots to 8 of 8 enemies, so a
    // row that showed another row's figure would be noticed.
    c.shotsFired.set(3);
    c.shotsImpacted.set(2);
    c.powerupsSpawned.set(4);
    c.powerupsCollected.set(1);
    c.foodSpawned.set(8);
    c.foodCollected.set(6);
    c.coinsSpawned.set(10);
    c.coinsCollected.set(9);
    c.enemiesSpawned.set(8);
    c.enemiesKilled.set(8);
    ContextCareerStatistics screen;
    EXPECT_EQ(shownValues(screen),
              (std::vector<std::string>{"2,000,000,005", "01:02:05", "1,234", "3", "4", "5",
                                        "66.67%", "25.00%", "75.00%", "90.00%", "100.00%"}));
    // The flag is only read here; this screen is a local object and ends with the test.
    EXPECT_TRUE(screen.bDeleteWhenFinished);
}

}  // namespace
