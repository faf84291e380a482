/*
 * Builds a screen of label and value rows from the current profile's career. The constructor
 * formats every figure into a string first and then lays the rows out downwards, handing each pair
 * of text boxes to the screen as children. The formatting helpers are static and depend only on
 * their arguments and, for separators, on the global settings, and they tolerate out-of-range
 * figures.
 */
#include "career/ContextCareerStatistics.h"

#include <cmath>
#include <cstdint>
#include <string>

#include "core/Jex.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "language/Language.h"
#include "shell/Global.h"
#include "text/TextBox.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/MenuScreenLayout.h"

namespace {

constexpr float kLabelGap = 5.0f;
const UColor kLabelColour(192, 192, 192, 255);
const UColor kValueColour = kWhite;
// Right-aligned and centred on the line.
constexpr int kLabelFlags = FontQuad::ALIGN_RIGHT | FontQuad::ALIGN_HALF_LINE_DOWN;
// Centred on the line; the 2 means nothing to the font.
constexpr int kValueFlags = FontQuad::ALIGN_HALF_LINE_DOWN | 2;
// Also serves as the number of minutes in an hour in formatTime.
constexpr int64_t kSecondsPerMinute = 60;
constexpr int64_t kBillion = 1000000000;
constexpr float kFirstRowY = 150.0f;
constexpr float kRowPitch = 30.0f;
}  // namespace

ContextCareerStatistics::ContextCareerStatistics() {
    bDeleteWhenFinished = true;
    _background.set(GLOBAL->_backdrop);
    MenuScreenLayout::addTitle(this, TEXT_CAREERSTATISTICS);
    MenuScreenLayout::addBackButton(this, TEXT_BACK);
    const CareerStats& c = GLOBAL->_profiles.getCurrent().career;
    const struct {
        TextId label;
        UString value;
    } rows[] = {
        {TEXT_STATSCORE, formatScore(c.score.get(), c.scoreBillions.get())},
        {TEXT_STATPLAYTIME, formatTime(c.time)},
        {TEXT_STATMISSIONSFLOWN, Global::formatThousands(c.missionsFlown.get())},
        {TEXT_STATMISSIONSCOMPLETED, Global::formatThousands(c.missionsCompleted.get())},
        {TEXT_STATMISSILESFIRED, Global::formatThousands(c.missilesUsed.get())},
        {TEXT_STATLIVESLOST, Global::formatThousands(c.livesLost.get())},
        {TEXT_STATSHOTACCURACY, formatPercentage(c.shotsImpacted.get(), c.shotsFired.get())},
        {TEXT_STATPOWERUPSCOLLECTED,
         formatPercentage(c.powerupsCollected.get(), c.powerupsSpawned.get())},
        {TEXT_STATFOODCOLLECTED, formatPercentage(c.foodCollected.get(), c.foodSpawned.get())},
        {TEXT_STATCOINSCOLLECTED, formatPercentage(c.coinsCollected.get(), c.coinsSpawned.get())},
        {TEXT_STATKILLRATIO, formatPercentage(c.enemiesKilled.get(), c.enemiesSpawned.get())},
    };
    // Eleven rows, 30 apart, run from 150 down to -150, centred on y 0. Adding a row extends the
    // list downwards only.
    float y = kFirstRowY;
    for (const auto& row : rows) {
        addRow(0.0f, y, 0.0f, MenuScreenLayout::text(row.label), row.value);
        y -= kRowPitch;
    }
}

ContextCareerStatistics::~ContextCareerStatistics() = default;

void ContextCareerStatistics::addRow(float x, float y, float z, const UString& label,
                                     const UString& value) {
    auto* labelBox = new TextBox(x - kLabelGap, y, z, label, GLOBAL->_fontMedium, kLabelColour);
    labelBox->bShadow = false;
    labelBox->fontFlags = kLabelFlags;
    addChild(labelBox);
    auto* valueBox = new TextBox(x + kLabelGap, y, z, value, GLOBAL->_fontMedium, kValueColour);
    valueBox->fontFlags = kValueFlags;
    addChild(valueBox);
}

UString ContextCareerStatistics::formatTime(double seconds) {
    // A flight time beyond any career (or not a number) from a damaged file
    // is held at zero or at the largest whole second.
    int64_t s = 0;
    // Not a number fails both comparisons and, like a negative time, leaves s at 0. The bound
    // comes before the cast because converting a double too large for the integer is undefined.
    if (seconds >= double(INT64_MAX / 2))
        s = INT64_MAX / 2;
    else if (seconds > 0.0)
        s = int64_t(seconds);
    // 3725.9 seconds become 3725, which is 62 minutes and 1 hour, shown as 01:02:05.
    const int64_t minutes = s / kSecondsPerMinute;
    const int64_t hours = minutes / kSecondsPerMinute;
    return formatString("%02lld:%02lld:%02lld", static_cast<long long>(hours),
                        static_cast<long long>(minutes - hours * kSecondsPerMinute),
                        static_cast<long long>(s - minutes * kSecondsPerMinute));
}

UString ContextCareerStatistics::formatScore(int32_t score, int32_t billions) {
    // The exact total in 64 bits, so a score part outside 0 to 999,999,999
    // from a damaged file still gives the true sum.
    const int64_t total = int64_t(billions) * kBillion + int64_t(score);
    // The sign is split off so that the grouping below counts digits only. Two 32-bit inputs keep
    // the total near 2.1 quintillion at most, so neither the sum nor the negation can overflow.
    const std::string digits = std::to_string(total < 0 ? -total : total);
    const UString separator = Global::thousandsSeparator();
    UString text(total < 0 ? "-" : "");
    for (size_t i = 0; i < digits.size(); ++i) {
        // A separator goes in wherever a multiple of three digits remains, but not at the start.
        // 1234567 gets one before the 2, with six digits left, and one before the 5, with three
        // left.
        if (i > 0 && (digits.size() - i) % 3 == 0) text += separator;
        text += digits[i];
    }
    return text;
}

UString ContextCareerStatistics::formatPercentage(int32_t part, int32_t total) {
    double value = 0.0;
    // The part is not limited to the total, so 3 of 2 shows 150.00%. Passing it through float
    // rounds counts above 16,777,216, too little to matter at two decimals.
    if (total > 0) value = double(float(part)) / double(total) * 100.0;
    return formatString("%.2lf%%", value);
}
