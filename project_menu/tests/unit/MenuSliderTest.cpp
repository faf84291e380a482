/*
 * Checks the number slider and two widgets that behave like it, one showing a text and one a bar
 * of marks. Each works on an integer owned by the caller: a click near an arrow point steps it,
 * holds it to the range and raises the activation flag, even if the value stays the same. For a
 * volume bar such a click also passes the volumes on to the audio mixer. Drawing does not correct
 * the value, so the last test looks at how each widget shows one that is out of range.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "support/InstalledService.h"
#include "support/MenuFixture.h"
#include "widgets/MenuBarSlider.h"
#include "widgets/MenuSlider.h"
#include "widgets/MenuTextChoice.h"

namespace {

using MenuSliderTest = MenuFixture;

// On a frame 256 wide at the origin the arrow points are x = -104 and
// x = +104; a click within 26 units of one steps.
struct SliderCase {
    // Printed when a check fails, to tell which case it was.
    const char* name;
    int32_t start;
    float clickX;
    int32_t end;
};

class SliderClickTest : public MenuFixture, public ::testing::WithParamInterface<SliderCase> {};

TEST_P(SliderClickTest, ClicksStepWithinTheRangeAndAlwaysActivate) {
    const SliderCase& c = GetParam();
    int32_t fps = c.start;
    auto* slider = add(new MenuSlider(0, 0, 0, "Max fps", "", &fps, 25, 125, 5));
    clickAt(Vec3(c.clickX, 0, 0));
    EXPECT_EQ(fps, c.end) << c.name;
    EXPECT_TRUE(slider->consumeActivated()) << c.name;
}

// The left zone is centred on -104: a click at -125 is 21 units away and steps, while one at -78
// is exactly 26 away and does not. Stepping from 120 reaches 125, and from 125 the result 130 is
// held to 125. In the middle nothing is stepped, but the value is still brought into the range, so
// 3 becomes 25.
INSTANTIATE_TEST_SUITE_P(Cases, SliderClickTest,
                         ::testing::Values(SliderCase{"left point", 100, -104, 95},
                                           SliderCase{"right point", 100, 104, 105},
                                           SliderCase{"within the left reach", 100, -125, 95},
                                           SliderCase{"just out of reach", 100, -78, 100},
                                           SliderCase{"middle", 100, 0, 100},
                                           SliderCase{"left at the minimum", 25, -104, 25},
                                           SliderCase{"right near the maximum", 120, 104, 125},
                                           SliderCase{"right at the maximum", 125, 104, 125},
                                           // A value from elsewhere is held at the next click.
                                           SliderCase{"middle below the range", 3, 0, 25},
                                           SliderCase{"middle above the range", 999, 0, 125}));

TEST_F(MenuSliderTest, OnANarrowFrameBothZonesStepAndCancel) {
    int32_t value = 5;
    auto* slider = add(new MenuSlider(0, 0, 0, "", "", &value, 0, 10, 1));
    // Half the width is 30, which puts the arrow points at -6 and +6. A click at 0 is within 26
    // units of both, so one step down and one step up are taken. Starting at 5 keeps both steps
    // clear of the ends of the range.
    slider->setWidth(60);
    clickAt(Vec3(0, 0, 0));
    EXPECT_EQ(value, 5);
    EXPECT_TRUE(slider->consumeActivated());
}

TEST_F(MenuSliderTest, DisabledOrMissedSlidersIgnoreClicks) {
    int32_t value = 5;
    auto* slider = add(new MenuSlider(0, 0, 0, "", "", &value, 0, 10, 1));
    // The first click has the right x but passes above the frame, which reaches only 16 units from
    // its centre; the second one hits, but the slider is disabled.
    clickAt(Vec3(104, 40, 0));
    slider->bDisabled = true;
    clickAt(Vec3(104, 0, 0));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(slider->consumeActivated());
}

TEST_F(MenuSliderTest, TextChoiceAndBarStepByOne) {
    int32_t detail = 0;
    auto* choice = add(new MenuTextChoice(0, 100, 0, "Detail", "", &detail, 0, 1, TEXT_NO));
    int32_t volume = 23;
    auto* bar = add(new MenuBarSlider(0, -100, 0, "Sound", "", &volume, 0, 24));
    clickAt(Vec3(104, 100, 0));
    // The second click would give 2, but the range ends at 1, so the value stays.
    clickAt(Vec3(104, 100, 0));
    EXPECT_EQ(detail, 1);
    clickAt(Vec3(104, -100, 0));
    clickAt(Vec3(104, -100, 0));
    EXPECT_EQ(volume, 24);
    EXPECT_TRUE(choice->consumeActivated());
    EXPECT_TRUE(bar->consumeActivated());
}

// The audio service on SDL's dummy driver, its device paused.
TEST_F(MenuSliderTest, EveryClickOnAVolumeBarAppliesTheVolumes) {
    // SDL reads this variable when it opens the audio, so it has to be set before the service is
    // created.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = std::make_unique<JexAudio>();
    // Held in an optional so that the installation can be ended by hand before the service itself
    // is destroyed.
    std::optional<InstalledService<JexAudio>> installed;
    installed.emplace(engine()._audio, *audio);
    // Pausing stops SDL from calling the audio callback, so no playback runs while the test reads
    // the mixer.
    SDL_PauseAudio(1);
    HighScoreFile& settings = global->_settings;
    settings.soundVolume = 23;
    settings.musicVolume = 6;
    add(new MenuBarSlider(0, 0, 0, "Sound", "", &settings.soundVolume, 0, 24));
    clickAt(Vec3(104, 0, 0));
    EXPECT_EQ(audio->_mixer->masterVolume(false), 1.0f);
    // A click on the sound bar applies both volumes: sound reaches 24 of 24, which is 1.0, and
    // music at 6 of 24 is 0.25.
    EXPECT_EQ(audio->_mixer->masterVolume(true), 0.25f);
    // A click that changes nothing applies too.
    settings.musicVolume = 12;
    clickAt(Vec3(0, 0, 0));
    EXPECT_EQ(audio->_mixer->masterVolume(true), 0.5f);
    // The order matters: the service is uninstalled before it is destroyed, and SDL's audio is
    // shut down after that. Unsetting the variable keeps the dummy driver from leaking into later
    // tests in the same process.
    installed.reset();
    audio.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

// A value outside the range, as a damaged record could hold it: the number
// shows it unchanged, while the text choice and the bar, which index texts
// and count marks with it, show the nearer end of the range.
TEST_F(MenuSliderTest, ValuesOutsideTheRangeShowAsTheNumberOrTheNearerEnd) {
    int32_t value = 0;
    auto* slider = add(new MenuSlider(0, 0, 0, "", "", &value, 0, 10, 1));
    auto* choice = add(new MenuTextChoice(0, 100, 0, "", "", &value, 0, 1, TEXT_NO));
    auto* bar = add(new MenuBarSlider(0, -100, 0, "", "", &value, 0, 24));
    // The casts give the list one element type; three different pointer types would not form a
    // range.
    for (MenuItem* item : {static_cast<MenuItem*>(slider), static_cast<MenuItem*>(choice),
                           static_cast<MenuItem*>(bar)})
        item->bShadow = false;
    const std::string no = language->getText(TEXT_NO);
    const std::string yes = language->getText(TextId(TEXT_NO + 1));
    const struct {
        int32_t value;
        const char* number;
        // A reference is enough here, as both strings outlive the table of cases.
        const std::string& text;
        int marks;
    } cases[] = {{INT32_MIN, "-2147483648", no, 0},
                 {-1, "-1", no, 0},
                 {0, "0", no, 0},
                 {1, "1", yes, 1},
                 {5, "5", yes, 5},
                 {24, "24", yes, 24},
                 {1 << 30, "1073741824", yes, 24},
                 {INT32_MAX, "2147483647", yes, 24}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        // The three widgets share this variable but have different ranges. A value of 5 is drawn
        // as "5" by the slider, as the text for 1 by the choice, and as five marks by the bar.
        value = c.value;
        slider->_highlight = 1.0;
        drawn.clear();
        slider->render();
        std::vector<DrawnText> texts = drawnTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.number);

        drawn.clear();
        choice->render();
        texts = drawnTexts();
        ASSERT_EQ(texts.size(), 1u);
        EXPECT_EQ(texts[0].text, c.text);

        drawn.clear();
        bar->render();
        int marks = 0;
        for (const DrawnGlyph& glyph : drawn) {
            EXPECT_EQ(glyph.symbol, '|');
            // Here marks is the index of the current glyph; after the loop it is the total. Marks
            // are 7 units apart, so the first glyph starts at -88 and the 24th at 73.
            EXPECT_EQ(glyph.left, -84.0f + 7.0f * float(marks) - 4.0f) << marks;
            ++marks;
        }
        EXPECT_EQ(marks, c.marks);
    }
}

}  // namespace
