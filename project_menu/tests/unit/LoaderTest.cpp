#include <gtest/gtest.h>

#include <array>
#include <memory>

#include "menu/ProgressBar.h"
#include "shell/Loader.h"
#include "support/ShellFixture.h"

namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kGerman = 2;
constexpr int32_t kJapanese = 5;

class LoaderTest : public ShellFixture {
protected:
    void SetUp() override {
        ShellFixture::SetUp();
        loadStep = 0;
        textures->add("gui-game-progressBar", 128, 16, 2);
        loader = new Loader();
        global->_contextManager->pushContext(loader);
    }

    void TearDown() override {
        loadStep = 0;
        ShellFixture::TearDown();
    }

    // Performs every step; the number the last call returned.
    int32_t loadAll() {
        int32_t step = 0;
        for (int i = 0; i < loader->_numSteps; ++i) step = loader->loadStuff(false);
        return step;
    }

    Loader* loader = nullptr;
};

TEST_F(LoaderTest, IsAScreenThatEscapeCannotClose) {
    EXPECT_FALSE(loader->bEscapeCloses);
    EXPECT_TRUE(loader->bDeleteWhenFinished);
    EXPECT_TRUE(loader->bHideFps);
    EXPECT_FALSE(loader->bShowPointer);
    const UColor clear = loader->_clearColour;
    EXPECT_EQ((std::array<int, 4>{clear.r, clear.g, clear.b, clear.a}),
              (std::array<int, 4>{0, 0, 0, 255}));
    EXPECT_EQ(loader->_progressBar->_parent, loader);
}

TEST_F(LoaderTest, CountingPerformsNothing) {
    const int32_t total = loader->loadStuff(true);
    EXPECT_EQ(loader->loadStuff(true), total);
    EXPECT_EQ(loader->_numSteps, total);
    EXPECT_EQ(loadStep, 0);
}

TEST_F(LoaderTest, StepsAreNumberedDenselyAndTheLastOneRunsThePostLoader) {
    for (int32_t n = 1; n < loader->_numSteps; ++n) {
        EXPECT_EQ(loader->loadStuff(false), n);
        EXPECT_FALSE(loader->bFinished);
    }
    EXPECT_EQ(global->mainMenusCreated, 0);
    EXPECT_EQ(loader->loadStuff(false), loader->_numSteps);
    EXPECT_TRUE(loader->bFinished);
    EXPECT_EQ(global->mainMenusCreated, 1);
    // After the last step nothing more happens.
    EXPECT_EQ(loader->loadStuff(false), loader->_numSteps);
    EXPECT_EQ(global->mainMenusCreated, 1);
    EXPECT_NE(logText().find("initPostLoader(): Global initialization complete at t="),
              std::string::npos);
}

TEST_F(LoaderTest, TheFirstFrameShowsTheBarAtOneStep) {
    loader->tickContents(0.0, 0.01);
    EXPECT_FLOAT_EQ(loader->_progressBar->_fraction, 1.0f / float(loader->_numSteps));
    EXPECT_EQ(global->mainMenusCreated, 0);
}

struct LanguageCase {
    bool bMultilanguage;
    int32_t singleLanguage;
    int32_t storedLanguage;
    const char* logLine;
    int32_t chosen;
};

TEST_F(LoaderTest, ChoosesTheLanguage) {
    const LanguageCase cases[] = {
        {true, 0, kGerman, "loadStuff(): Multilanguage mode (2).", kGerman},
        {true, 0, kJapanese, "loadStuff(): Multilanguage mode (-1).", kEnglish},
        {true, 0, 7, "loadStuff(): Multilanguage mode (-1).", kEnglish},
        {true, 0, -1, "loadStuff(): Multilanguage mode (-1).", kEnglish},
        {false, 9, kGerman, "loadStuff(): Single language mode (0).", kEnglish},
        {false, kJapanese, kGerman, "loadStuff(): Single language mode (5).", kJapanese},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.logLine);
        TearDown();
        SetUp();
        engine().bMultilanguage = c.bMultilanguage;
        engine().singleLanguage = c.singleLanguage;
        engine().defaultLanguage = c.storedLanguage;
        loadAll();
        EXPECT_EQ(language->currentLanguage, c.chosen);
        EXPECT_EQ(engine().defaultLanguage, c.chosen);
        EXPECT_NE(logText().find(c.logLine), std::string::npos);
    }
}

TEST_F(LoaderTest, TheSettingsStepTakesTheWindowsFullScreenState) {
    global->_settings.bFullscreen = 1;
    global->_settings.mouseSensitivity = 0;
    loadAll();
    EXPECT_EQ(global->_settings.bFullscreen, 0);
    EXPECT_DOUBLE_EQ(input()._mouseSensitivity, 0.5);
}

}  // namespace
