/*
 * Drives the loading screen through its step list and checks what is registered, shown and
 * configured along the way. loadStuff(true) counts the steps under the current engine
 * configuration, while loadStuff(false) runs the next one and returns its number; loadStep holds
 * the position between calls. Because the count depends on the configuration, a test that changes
 * the language mode has to recount before it loads. The last step ends in the post loader, which
 * needs the fonts and textures from earlier steps, so tests of the closing steps put in
 * substitutes first.
 */
#include <SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "audio/JexAudio.h"
#include "audio/Mixer.h"
#include "audio/Sound.h"
#include "audio/SoundStream.h"
#include "core/CrashFiles.h"
#include "files/ResourceManager.h"
#include "gfx/FontQuad.h"
#include "gfx/Texture.h"
#include "screens/ContextAutoConfigure.h"
#include "screens/ContextCrashReport.h"
#include "screens/ContextIntro.h"
#include "screens/ContextLanguage.h"
#include "screens/ContextSplash.h"
#include "shell/Loader.h"
#include "shell/ProgressBar.h"
#include "shell/ResourceManifest.h"
#include "support/InstalledService.h"
#include "support/LoaderFixture.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"
#include "widgets/GUIthemeMinimal.h"
#include "widgets/GUIthemeStandard.h"

namespace {

constexpr int32_t kEnglish = 0;
constexpr int32_t kFrench = 1;
constexpr int32_t kGerman = 2;
constexpr int32_t kJapanese = 5;
constexpr int32_t kKorean = 6;
// The number of steps at the end of the list that load no table entry. It has to match the
// loader's own list, because both the expected totals and the starting point of skipToClosingSteps
// depend on it.
constexpr int32_t kClosingSteps = 3;

class LoaderTest : public LoaderFixture {
protected:
    // Stands in for everything the loading steps make that the closing steps
    // use, and makes the next step the first closing one under the
    // configuration as it stands.
    void skipToClosingSteps() {
        // Blank textures are enough here, since the tests that skip ahead do not look at these
        // images.
        global->registerAnimatedTexture("starfield", new Texture(64, 64, 0));
        global->registerAnimatedTexture("snowFlake", new Texture(16, 16, 0));
        // The first screens, and the language picker, draw these.
        for (const char* name : {"vantorel", "logo", "logoHoliday", "languageFlags"}) {
            // Loaded from the manifest's own file and flags, so the screens find the skins they
            // would have after a full load.
            const ResourceManifest::TextureEntry& entry = textureEntry(name);
            global->registerAnimatedTexture(name, new Texture(entry.file, entry.flags));
        }
        // Counted after the caller has set the language options, because the single-language modes
        // have more steps.
        loader->_numSteps = loader->loadStuff(true);
        // loadStep is the number of steps already done. With 40 steps it becomes 37, and the next
        // call runs step 38, the first of the last three.
        loadStep = loader->_numSteps - kClosingSteps;
    }

    static const ResourceManifest::TextureEntry& textureEntry(const std::string& name) {
        for (const ResourceManifest::TextureEntry& entry : ResourceManifest::textures())
            if (name == entry.name) return entry;
        // An unknown name throws and fails the running test, so a misspelt name cannot pass for a
        // missing resource.
        throw std::out_of_range(name);
    }

    // Skins are registered under the texture's name, a colon and the index, such as "hud:4". The
    // result is null when no such name is registered. The cast is unchecked, so the name must
    // belong to a skin.
    Skin* skin(const char* name, int number) {
        return static_cast<Skin*>(find(std::string(name) + ":" + std::to_string(number)));
    }
};

// The step list's sizes, as the tables give them: one step per entry, and
// the first step, the menu music's start and the closing steps besides.
int32_t multiLanguageTotal() {
    // Computed from the manifest, so adding a resource to a table needs no change here. The 2
    // stands for the first step, which loads nothing, and the start of the menu music.
    return int32_t(2 + ResourceManifest::music().size() + ResourceManifest::textures().size() +
                   ResourceManifest::fontPages().size() + ResourceManifest::sounds().size() +
                   ResourceManifest::fonts().size() + kClosingSteps);
}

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

struct CountCase {
    bool bMultilanguage;
    int32_t singleLanguage;
    int32_t extraSteps;
};

// Japanese as a single language adds four font completions and four page families, 8 in all.
// Language 9 is out of range, counts as English and adds 4. In multi-language mode the
// single-language setting has no effect, so the first case adds nothing although it names
// Japanese.
TEST_F(LoaderTest, CountsTheStepsOfTheListOnceForEachConfiguration) {
    // Single languages add the four completions of the fonts, and code pages
    // the four families of their pages; a language out of range counts as
    // English.
    const CountCase cases[] = {
        {true, kJapanese, 0},  {false, kEnglish, 4}, {false, 9, 4},
        {false, kJapanese, 8}, {false, kKorean, 8},
    };
    for (const CountCase& c : cases) {
        SCOPED_TRACE(c.singleLanguage);
        engine().bMultilanguage = c.bMultilanguage;
        engine().singleLanguage = c.singleLanguage;
        const int32_t total = loader->loadStuff(true);
        EXPECT_EQ(total, multiLanguageTotal() + c.extraSteps);
        // A second count must give the same total, so counting cannot carry anything over from the
        // call before.
        EXPECT_EQ(loader->loadStuff(true), total);
        // Counting must leave the position alone, or the loading that follows would skip steps.
        EXPECT_EQ(loadStep, 0);
    }
    // The menu music belongs to the first resources of the list, so its absence shows that
    // counting ran no loading step.
    EXPECT_EQ(find("musicMenu"), nullptr);
}

TEST_F(LoaderTest, TheFirstFrameLoadsNothingAndShowsTheBarAtOneStep) {
    const int32_t resourcesBefore = global->_resources->countChildren();
    loader->tickContents(0.0, 0.01);
    // The step number moves on although nothing was loaded, which lets the bar be drawn once
    // before the first slow step.
    EXPECT_EQ(loadStep, 1);
    EXPECT_FLOAT_EQ(loader->_progressBar->_fraction, 1.0f / float(loader->_numSteps));
    EXPECT_EQ(global->_resources->countChildren(), resourcesBefore);
    EXPECT_EQ(global->mainMenusCreated, 0);
}

TEST_F(LoaderTest, StepsAreNumberedDenselyAndTheLastOneRunsThePostLoader) {
    // Stops one short of the total, so the checks after the loop see the state just before the
    // last step.
    for (int32_t n = 1; n < loader->_numSteps; ++n) {
        ASSERT_EQ(loader->loadStuff(false), n);
        EXPECT_FALSE(loader->bFinished);
    }
    EXPECT_EQ(global->mainMenusCreated, 0);
    EXPECT_EQ(global->_backdrop, nullptr);
    EXPECT_EQ(loader->loadStuff(false), loader->_numSteps);
    EXPECT_TRUE(loader->bFinished);
    EXPECT_EQ(global->mainMenusCreated, 1);
    EXPECT_NE(global->_themeStandard, nullptr);
    EXPECT_NE(global->_themeMinimal, nullptr);
    EXPECT_NE(global->_backdrop, nullptr);
    EXPECT_NE(global->_snow, nullptr);
    // The themes write their captions in the fonts loaded before them.
    EXPECT_EQ(global->_themeStandard->_font, global->_fontSmall);
    EXPECT_EQ(global->_themeMinimal->_font, global->_fontTiny);
    // After the last step nothing more happens and the bar stays full.
    EXPECT_EQ(loader->loadStuff(false), loader->_numSteps);
    loader->tickContents(0.0, 0.01);
    EXPECT_FLOAT_EQ(loader->_progressBar->_fraction, 1.0f);
    EXPECT_EQ(global->mainMenusCreated, 1);
    EXPECT_NE(logText().find("initPostLoader(): Global initialization complete at t="),
              std::string::npos);
}

// The start-up screens run top first: the auto-configuration, the crash
// report only when a crash log waits, the splash, the intro, the main menu.
TEST_F(LoaderTest, ThePostLoaderShowsTheCrashReportOnlyWhenACrashLogWaits) {
    ContextManager& stack = *global->_contextManager;
    // Walks from the top of the stack down through _prev until it reaches the loader, so the
    // loader must still be on the stack. A screen of none of the four tested types is listed as
    // the main menu.
    const auto screensAboveTheLoader = [&] {
        std::vector<std::string> order;
        for (Context* screen = stack.getTopContext(); screen != loader;
             screen = static_cast<Context*>(screen->_prev)) {
            if (dynamic_cast<ContextAutoConfigure*>(screen))
                order.push_back("auto-configuration");
            else if (dynamic_cast<ContextCrashReport*>(screen))
                order.push_back("crash report");
            else if (dynamic_cast<ContextSplash*>(screen))
                order.push_back("splash");
            else if (dynamic_cast<ContextIntro*>(screen))
                order.push_back("intro");
            else
                order.push_back("main menu");
        }
        return order;
    };
    loadAll();
    EXPECT_EQ(screensAboveTheLoader(),
              (std::vector<std::string>{"auto-configuration", "splash", "intro", "main menu"}));

    // A second start-up over the loaded resources, with a crash log waiting.
    while (stack.getTopContext() != loader) {
        Context* screen = stack.getTopContext();
        // Taken off the stack before it is deleted, so the stack never holds a pointer to a
        // deleted screen.
        stack.removeChild(screen);
        delete screen;
    }
    // The temporary stream is destroyed at the end of this statement, so the text is written and
    // the file closed before the post loader looks for it.
    std::ofstream(getCrashLogPath().c_str()) << "Crash requested.";
    // Called directly, since the loader has finished and would not run its last step again.
    global->initPostLoader();
    EXPECT_EQ(screensAboveTheLoader(),
              (std::vector<std::string>{"auto-configuration", "crash report", "splash", "intro",
                                        "main menu"}));
}

TEST_F(LoaderTest, AFullLoadRegistersEveryResourceOfTheList) {
    loadAll();
    for (const ResourceManifest::MusicEntry& music : ResourceManifest::music()) {
        SCOPED_TRACE(music.name);
        JexBase* resource = find(music.name);
        // ASSERT ends the test here, because a null resource would make the cast checks below
        // meaningless.
        ASSERT_NE(resource, nullptr);
        if (music.object == ResourceManifest::AudioObject::SOUND)
            EXPECT_NE(dynamic_cast<Sound*>(resource), nullptr);
        else
            EXPECT_NE(dynamic_cast<SoundStream*>(resource), nullptr);
    }
    for (const ResourceManifest::TextureEntry& entry : ResourceManifest::textures()) {
        SCOPED_TRACE(entry.name);
        auto* texture = dynamic_cast<Texture*>(find(entry.name));
        ASSERT_NE(texture, nullptr);
        ASSERT_FALSE(texture->skins.empty());
        // Each skin's registered name must lead to the very object in the texture's list, and the
        // index one past the end must be unknown, so no surplus names remain.
        for (size_t i = 0; i < texture->skins.size(); ++i)
            EXPECT_EQ(skin(entry.name, int(i)), texture->skins[i].get());
        EXPECT_EQ(skin(entry.name, int(texture->skins.size())), nullptr);
    }
    for (const ResourceManifest::SoundEntry& sound : ResourceManifest::sounds())
        EXPECT_NE(dynamic_cast<Sound*>(find(sound.name)), nullptr) << sound.name;
    for (const ResourceManifest::FontPageEntry& page : ResourceManifest::fontPages()) {
        EXPECT_NE(dynamic_cast<Texture*>(find(page.name)), nullptr) << page.name;
        // Font pages give their skins to the font, not to names.
        EXPECT_EQ(find(std::string(page.name) + ":0"), nullptr) << page.name;
    }
    for (const ResourceManifest::FontEntry& font : ResourceManifest::fonts()) {
        // slot is a pointer to a member of the global object, so the table itself says which font
        // field to fill. The field and the registered name must refer to the same font.
        ASSERT_NE(global->*font.slot, nullptr) << font.name;
        EXPECT_EQ(find(font.name), global->*font.slot) << font.name;
    }
    // Multi-language builds load no code-page page.
    EXPECT_EQ(find("fontSmallCodepageTex1"), nullptr);
    // Symbol 256 is where code-page pages would begin, so an empty quad there shows that none was
    // added.
    EXPECT_EQ(global->_fontSmall->symbolData[256].pQuad, nullptr);
}

struct SkinCount {
    const char* name;
    size_t atLeast;
};

TEST_F(LoaderTest, TexturesHaveTheSkinsTheirUsersIndexAndTheListedOrigins) {
    loadAll();
    // The counts are minimums, so an image may gain skins without breaking this test. A count of 5
    // for "hud" guarantees index 4, which is used below.
    const SkinCount counts[] = {{"chickenBody", 25}, {"asteroid", 41}, {"medals", 13}, {"hud", 5}};
    for (const SkinCount& c : counts) {
        auto* texture = static_cast<Texture*>(find(c.name));
        ASSERT_NE(texture, nullptr) << c.name;
        EXPECT_GE(texture->skins.size(), c.atLeast) << c.name;
    }
    // The fourth head-up display skin hangs from the middle of its left edge.
    Skin* hud4 = skin("hud", 4);
    ASSERT_NE(hud4, nullptr);
    // A shift by minus half the width with no vertical shift; for a skin 40 wide the origin is at
    // -20, 0.
    EXPECT_FLOAT_EQ(hud4->origin.x, -hud4->width / 2);
    EXPECT_FLOAT_EQ(hud4->origin.y, 0.0f);
    for (const auto& medal : static_cast<Texture*>(find("medals"))->skins) {
        EXPECT_FLOAT_EQ(medal->origin.x, 0.0f);
        EXPECT_FLOAT_EQ(medal->origin.y, 0.0f);
    }
    // The _0 copies are centred where the originals keep the origins of
    // their description files.
    const struct {
        const char* name;
        int skin;
        const char* file;
        int flags;
    } copies[] = {{"bossClothesGloves", 1, "gfx/bossclothes_gloves.tga", 2},
                  {"bossClothesScarf", 0, "gfx/bossclothes_scarf.tga", 0}};
    for (const auto& c : copies) {
        SCOPED_TRACE(c.name);
        // Loads the same file again outside the loader to learn the origin its description gives.
        // Reading it from the registered texture would compare that value with itself.
        const Texture fromFile(c.file, c.flags);
        ASSERT_GT(fromFile.skins.size(), size_t(c.skin));
        const Vec3 own = fromFile.skins[size_t(c.skin)]->origin;
        Skin* copy = skin((std::string(c.name) + "_0").c_str(), c.skin);
        Skin* original = skin(c.name, c.skin);
        ASSERT_NE(copy, nullptr);
        ASSERT_NE(original, nullptr);
        // Exact comparison is right here because the centred origin is set to zero and the
        // original is taken over unchanged, with no arithmetic between.
        EXPECT_EQ((std::array<float, 3>{copy->origin.x, copy->origin.y, copy->origin.z}),
                  (std::array<float, 3>{0.0f, 0.0f, 0.0f}));
        EXPECT_EQ(
            (std::array<float, 3>{original->origin.x, original->origin.y, original->origin.z}),
            (std::array<float, 3>{own.x, own.y, own.z}));
    }
}

TEST_F(LoaderTest, AJapaneseBuildAddsItsCodePagePagesFromSymbol256) {
    engine().bMultilanguage = false;
    engine().singleLanguage = kJapanese;
    // The configuration has just changed, so the total has to be renewed; with the old one the
    // loader would stop eight steps early.
    loader->_numSteps = loader->loadStuff(true);
    EXPECT_EQ(loadAll(), multiLanguageTotal() + 8);
    auto* first = static_cast<Texture*>(find("fontSmallCodepageTex1"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(global->_fontSmall->symbolData[256].pQuad, first->skins.front().get());
    for (const char* family :
         {"fontSmallOutlineCodepageTex1", "fontMediumCodepageTex1", "fontLargeCodepageTex1"})
        EXPECT_NE(find(family), nullptr) << family;
    // The tiny font has no code-page pages.
    EXPECT_EQ(global->_fontTiny->symbolData[256].pQuad, nullptr);
    // Pages follow one another without gaps in the symbols.
    auto* second = static_cast<Texture*>(find("fontSmallCodepageTex2"));
    // A second page may not exist, so its position is checked only when it does. If the first page
    // had 100 skins, the second would begin at symbol 356.
    if (second) {
        const size_t next = 256 + first->skins.size();
        EXPECT_EQ(global->_fontSmall->symbolData[next].pQuad, second->skins.front().get());
    }
    EXPECT_EQ(language->currentLanguage, kJapanese);
}

struct LanguageCase {
    bool bMultilanguage;
    int32_t singleLanguage;
    int32_t storedLanguage;
    const char* logLine;
    int32_t chosen;
};

// Without a usable stored choice the language picker comes up above the
// loading screen, which waits beneath it; the chosen language (here French)
// is the one selected when the loading screen finishes.
TEST_F(LoaderTest, ChoosesTheLanguage) {
    // In multi-language mode a stored choice of 5, 6, 7 or -1 is logged as -1 and brings up the
    // picker. In single-language mode the stored choice is ignored: 9 falls back to 0, and 5 is
    // taken although German was stored.
    const LanguageCase cases[] = {
        {true, 0, kGerman, "loadStuff(): Multilanguage mode (2).", kGerman},
        {true, 0, kJapanese, "loadStuff(): Multilanguage mode (-1).", kFrench},
        {true, 0, kKorean, "loadStuff(): Multilanguage mode (-1).", kFrench},
        {true, 0, 7, "loadStuff(): Multilanguage mode (-1).", kFrench},
        {true, 0, -1, "loadStuff(): Multilanguage mode (-1).", kFrench},
        {false, 9, kGerman, "loadStuff(): Single language mode (0).", kEnglish},
        {false, kJapanese, kGerman, "loadStuff(): Single language mode (5).", kJapanese},
    };
    for (const LanguageCase& c : cases) {
        SCOPED_TRACE(c.logLine);
        // Each case needs a loader that has not finished, so the fixture is rebuilt by hand. The
        // framework's own SetUp and TearDown enclose the whole loop, which keeps the calls paired.
        TearDown();
        SetUp();
        engine().bMultilanguage = c.bMultilanguage;
        engine().singleLanguage = c.singleLanguage;
        engine().defaultLanguage = c.storedLanguage;
        // Has to follow the three settings above, since it counts the steps under them.
        skipToClosingSteps();
        // Runs the closing steps but the last, which leaves the picker, if there is one, above the
        // loader.
        for (int step = 0; step < kClosingSteps - 1; ++step) loader->loadStuff(false);
        auto* picker = dynamic_cast<ContextLanguage*>(global->_contextManager->getTopContext());
        // French appears in the table just for the cases that need the picker, so it doubles as
        // the mark for expecting one.
        EXPECT_EQ(picker != nullptr, c.chosen == kFrench);
        if (picker) {
            // Plays the part of the user: the choice is stored and the picker marked as finished
            // before the last step reads the result.
            engine().defaultLanguage = kFrench;
            picker->bFinished = true;
        }
        loader->loadStuff(false);
        EXPECT_TRUE(loader->bFinished);
        EXPECT_EQ(language->currentLanguage, c.chosen);
        // The language in use is also written back as the default, so in the single-language cases
        // the stored German is replaced.
        EXPECT_EQ(engine().defaultLanguage, c.chosen);
        EXPECT_NE(logText().find(c.logLine), std::string::npos);
    }
}

TEST_F(LoaderTest, TheSettingsStepTakesTheWindowsFullScreenState) {
    global->_settings.bFullscreen = 1;
    global->_settings.mouseSensitivity = 0;
    skipToClosingSteps();
    loadAll();
    // The stored flag said full screen, but the window is not, and the window's state wins.
    EXPECT_EQ(global->_settings.bFullscreen, 0);
    // A stored sensitivity of 0 becomes a factor of 0.5, so the lowest setting still moves the
    // pointer.
    EXPECT_DOUBLE_EQ(input()._mouseSensitivity, 0.5);
}

TEST_F(LoaderTest, TheThirdStepStartsTheMenuMusicAtTheStoredVolume) {
    // SDL reads this variable when its audio starts, so it has to be set before JexAudio is
    // created. The dummy driver needs no sound hardware.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    auto audio = std::make_unique<JexAudio>();
    // Held in an optional so that it can be uninstalled at a chosen moment, before the audio
    // object it refers to is destroyed.
    std::optional<InstalledService<JexAudio>> installed;
    installed.emplace(engine()._audio, *audio);
    global->_settings.musicVolume = 12;
    // The first step loads nothing, the second loads the menu music and the third starts it.
    // "musicTheme" is still absent afterwards, so the music plays before the rest of the list is
    // loaded.
    for (int step = 1; step <= 3; ++step) loader->loadStuff(false);
    EXPECT_EQ(audio->_music, find("musicMenu"));
    // A stored volume of 12 reaches the mixer as 0.5.
    EXPECT_FLOAT_EQ(audio->_mixer->_musicVolume, 0.5f);
    EXPECT_EQ(find("musicTheme"), nullptr);
    // The streams go with the global object, before the audio.
    audio->stopAll();
    destroyGlobal();
    installed.reset();
    audio.reset();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    unsetenv("SDL_AUDIODRIVER");
}

}  // namespace
