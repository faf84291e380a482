/*
 * Tests the application object: applying settings, registering skins under numbered names, saving
 * on destruction, starting the pre-loader and checking that a font covers the game's texts.
 * ShellFixture supplies the object as global, and a test that needs its destructor calls
 * destroyGlobal() early. PreLoaderTest swaps in its own console and an empty resource index before
 * calling initPreLoader(), then inspects the index, the top screen and the log.
 * FontCompletenessTest fills a font's glyph table by hand, with or without gaps, and expects
 * either silence or a fatal report.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <set>

#include "core/Console.h"
#include "core/RuntimeClassManager.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Quad.h"
#include "gfx/Texture.h"
#include "shell/Loader.h"
#include "support/FatalReport.h"
#include "support/ImageFixtures.h"
#include "support/InstalledService.h"
#include "support/ShellFixture.h"

namespace {

class GlobalTest : public ShellFixture {};

// Two settings and what they must become: the period is 1 / maxFps, and the pointer speed is 0.5 +
// 0.25 * mouseSensitivity, so 2 gives 1.0 and 4 gives 1.5.
struct SettingsCase {
    int32_t maxFps;
    int32_t mouseSensitivity;
    double framePeriod;
    double pointerSpeed;
};

TEST_F(GlobalTest, ApplySettingsSetsFramePeriodAndPointerSpeed) {
    const SettingsCase cases[] = {
        {100, 2, 0.01, 1.0},
        {25, 0, 0.04, 0.5},
        {125, 4, 0.008, 1.5},
        // Out of range in memory: clamped, never a division by zero.
        {0, 2, 0.04, 1.0},
        {1000, 2, 0.008, 1.0},
    };
    // The frame rate is held between 25 and 125: 0 is treated as 25, giving 1 / 25 = 0.04, and
    // 1000 as 125, giving 0.008.
    for (const SettingsCase& c : cases) {
        global->_settings.maxFps = c.maxFps;
        global->_settings.mouseSensitivity = c.mouseSensitivity;
        global->applySettings();
        EXPECT_DOUBLE_EQ(engine()._frameTimer._period, c.framePeriod) << c.maxFps;
        EXPECT_DOUBLE_EQ(input()._mouseSensitivity, c.pointerSpeed) << c.mouseSensitivity;
    }
}

TEST_F(GlobalTest, AnimatedTextureRegistersItsSkinsUnderNumberedNames) {
    auto* texture = new Texture(96, 32, 0);
    // Empties the list first, so that the texture has exactly the three skins added below.
    texture->skins.clear();
    for (int i = 0; i < 3; ++i) texture->skins.emplace_back(new Quad());
    // The return value is the number of skins registered, which get the numbers 0 to 2.
    EXPECT_EQ(global->registerAnimatedTexture("pointer", texture), 3);
    EXPECT_EQ(textures->resources.find("pointer", false), texture);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(textures->resources.find(formatString("pointer:%d", i), false),
                  texture->skins[size_t(i)].get());
    EXPECT_EQ(textures->resources.find("pointer:3", false), nullptr);
    // The application's resource node becomes the texture's parent, which is why the test does not
    // delete it.
    EXPECT_EQ(texture->_parent, global->_resources.get());
}

TEST_F(GlobalTest, DestructionSavesTheProfilesAndTheSettings) {
    // The settings are stored in the file that HighScoreFile names; the profiles have a file of
    // their own.
    const std::filesystem::path settings = userDataFolder() / HighScoreFile::fileName().c_str();
    const std::filesystem::path profiles = ProfileData::filePath().c_str();
    // Neither file may exist yet, or finding them later would not prove that the destructor wrote
    // them.
    ASSERT_FALSE(std::filesystem::exists(settings));
    ASSERT_FALSE(std::filesystem::exists(profiles));
    global->_profiles.add("Ada");
    destroyGlobal();
    EXPECT_TRUE(std::filesystem::exists(settings));
    // A fresh object reads the profiles back from the disk, so the count shows that the added
    // profile was really written.
    ProfileData reloaded;
    EXPECT_EQ(reloaded.count(), 1);
}

// The pre-loader over loose files in the scratch folder: the disk-mode file
// manager only records the archive, and the two textures come from the disk.
class PreLoaderTest : public GlobalTest {
protected:
    void SetUp() override {
        GlobalTest::SetUp();
        for (const char* file :
             {"xmas-edition/gfx/gui/game/progressbar.tga", "gfx/gui/game/mousepointer.tga"}) {
            // The paths are relative, so the files land in the current folder, and the nested
            // folders must exist before a file can be written.
            std::filesystem::create_directories(std::filesystem::path(file).parent_path());
            const std::vector<uint8_t> tga = ImageFixtures::makeSolidTGA(16, 8, kWhiteWord);
            writeFile(file, std::string(tga.begin(), tga.end()));
        }
        // The bar's frame and fill.
        writeFile("xmas-edition/gfx/gui/game/progressbar.tga.ini",
                  "[Skin 0]\nleft=0\ntop=0\nwidth=16\nheight=4\n"
                  "[Skin 1]\nleft=0\ntop=4\nwidth=16\nheight=4\n");
        // Cleared so that the context manager found after initPreLoader() is the one that call
        // made, not the fixture's.
        global->_contextManager.reset();
        global->_resources.reset();
        console = std::make_unique<Console>();
        installedConsole.emplace(engine()._console, *console);
        // An index without the fixture's pointer texture, which the
        // pre-loader registers itself.
        installedResources.emplace(engine()._resourceManager, resources);
    }

    void TearDown() override {
        // The application object goes first (its screens use the console),
        // then the console, which is an engine object, before the engine.
        destroyGlobal();
        // Each installation is undone before the object it refers to goes away.
        installedConsole.reset();
        console.reset();
        installedResources.reset();
        GlobalTest::TearDown();
    }

    std::unique_ptr<Console> console;
    ResourceManager resources;
    // Both installations are declared after the objects they refer to, so C++ destroys them first
    // even if TearDown() did not reset them.
    std::optional<InstalledService<Console>> installedConsole;
    std::optional<InstalledService<ResourceManager>> installedResources;
};

TEST_F(PreLoaderTest, RegistersTheFirstTexturesAndPushesTheLoadingScreen) {
    global->initPreLoader();
    // A texture must be found under its plain name and its skins under the name with a number.
    for (const char* name : {"gui-game-progressBar", "gui-game-progressBar:0", "mousePointer:0"})
        EXPECT_NE(resources.find(name, false), nullptr) << name;
    EXPECT_NE(dynamic_cast<Loader*>(global->_contextManager->getTopContext()), nullptr);
    // This text ends a line of the class list, so its absence shows that no list was written
    // outside developer mode.
    EXPECT_EQ(logText().find("): ContextManager\n"), std::string::npos);
}

TEST_F(PreLoaderTest, ListsTheClassesOnlyInDeveloperMode) {
    // Must come before initPreLoader(), which decides during the call whether to write the list.
    engine().bDebugLocked = false;
    global->initPreLoader();
    const std::string log = logText();
    // The index and hash are taken from the registry and not written into the test, so registering
    // another class does not break it.
    const RuntimeClass* stack =
        RuntimeClassManager::getInstance()->findByHash(RuntimeClass::nameHash("ContextManager"));
    EXPECT_NE(
        log.find(formatString("> %d (%08x): ContextManager\n", stack->index, stack->hash).c_str()),
        std::string::npos);
}

// Every symbol that the texts of one language use, glyph escapes decoded.
std::set<int> symbolsOf(const Language& language, int32_t lang) {
    std::set<int> symbols;
    for (int32_t id = 0; id < TEXT_MAX; ++id) {
        const char* text = language.getTextIn(lang, TextId(id));
        const int length = int(strlen(text));
        for (int position = 0; position < length; ++position)
            symbols.insert(FontQuad::readSymbol(text, length, position));
    }
    // Space and symbol 30 are removed so that the tests below never pick either of them as a
    // missing glyph.
    symbols.erase(' ');
    symbols.erase(30);
    return symbols;
}

// Engine objects need the engine, which the fixture's set-up makes.
class FontCompletenessTest : public GlobalTest {
protected:
    void SetUp() override {
        GlobalTest::SetUp();
        glyph = std::make_unique<Quad>();
        font = std::make_unique<FontQuad>();
    }

    void TearDown() override {
        // The font's table points at the glyph, so the font goes first.
        font.reset();
        glyph.reset();
        GlobalTest::TearDown();
    }

    // A font with a glyph for every symbol but one.
    void fillFontExcept(int missing) {
        // All entries share one quad, since only the presence of a glyph matters here. Passing -1
        // matches no symbol and so gives a complete font.
        for (int s = 0; s < FontQuad::NUMSYMBOLS; ++s)
            font->symbolData[s].pQuad = s == missing ? nullptr : glyph.get();
    }

    std::unique_ptr<Quad> glyph;
    std::unique_ptr<FontQuad> font;
};

TEST_F(FontCompletenessTest, ACompleteFontPasses) {
    fillFontExcept(-1);
    // There is nothing to compare: the test passes if the call returns without a fatal report.
    global->verifyFontCompleteness(font.get());
}

TEST_F(FontCompletenessTest, ASymbolOnlyFrenchTextsUseIsRequired) {
    std::set<int> frenchOnly = symbolsOf(*language, 1);
    // Removing the symbols of language 0 leaves those that language 1 alone needs of the two, so
    // the report has to name a string of language 1.
    for (int s : symbolsOf(*language, 0)) frenchOnly.erase(s);
    // Also guards the line below, because begin() of an empty set must not be dereferenced.
    ASSERT_FALSE(frenchOnly.empty());
    fillFontExcept(*frenchOnly.begin());
    EXPECT_FATAL(global->verifyFontCompleteness(font.get()),
                 "Font is missing character .*needed for string 1-");
}

TEST_F(FontCompletenessTest, SymbolsOnlyOtherLanguagesUseAreNotChecked) {
    std::set<int> unverified;
    // Languages 0 to 3 are verified and those from 4 on are not. Collecting the later ones first
    // and then removing whatever the first four use leaves symbols that no verified text needs.
    for (int32_t lang = 4; lang < LANGUAGE_MAX; ++lang)
        for (int s : symbolsOf(*language, lang)) unverified.insert(s);
    for (int32_t lang = 0; lang < 4; ++lang)
        for (int s : symbolsOf(*language, lang)) unverified.erase(s);
    ASSERT_FALSE(unverified.empty());
    // Leaves all of those glyphs out at once; the check must still pass.
    for (int s = 0; s < FontQuad::NUMSYMBOLS; ++s)
        font->symbolData[s].pQuad = unverified.count(s) ? nullptr : glyph.get();
    global->verifyFontCompleteness(font.get());
}

}  // namespace
