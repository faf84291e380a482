#pragma once

#include <filesystem>
#include <initializer_list>
#include <memory>
#include <string>

#include "audio/Sound.h"
#include "core/GameInfo.h"
#include "core/Logger.h"
#include "core/TimeKeeper.h"
#include "files/ResourceManager.h"
#include "gfx/FontQuad.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Skin.h"
#include "gfx/Texture.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/InstalledService.h"
#include "support/LanguageNumbers.h"
#include "support/MenuGlobalWithoutMenu.h"
#include "support/PngFile.h"
#include "support/WindowFixture.h"
#include "widgets/ContextBackdrop.h"
#include "widgets/ContextSnow.h"

// The menu screens in a window, with the resources they use taken from the
// run folder's archive: the button and edit-box frames, the starfield, the
// snowflake, the title logo, the pointer, the four fonts, and the world map,
// pushpins, crosshair, percentage bar and explosion of the network wizard.
// The screens run on the screen stack with a log, and each picture goes into
// the build folder to be looked at.
class MenuScreenWindow : public WindowFixture {
protected:
    // Pages the string cache renders from keep their source image; the large
    // font's pages are halved to fit, and that font draws glyph by glyph, as
    // in the program.
    static constexpr int kCachedPage = 10;
    static constexpr int kHalvedPage = 2;
    static constexpr double kFrame = 0.02;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        graphics->bTextShadows = true;
        files.bUseWad = true;
        files.useWad(UString(ZRK_RUN_DIR) + "/" + GAME_NAME + ".dat");
        Jex& jex = engine.engine();
        logger = std::make_unique<Logger>();
        installedLogger.emplace(jex._logger, *logger);
        // Applying the settings restarts the frame timer on the clock.
        timeKeeper = std::make_unique<TimeKeeper>();
        installedClock.emplace(jex._timeKeeper, *timeKeeper);
        config->setBool("JexInput", "bTrackMouse", false);
        config->setBool("JexInput", "bTrackJoystick", false);
        input = std::make_unique<JexInput>();
        installedInput.emplace(jex._input, *input);
        language = std::make_unique<Language>();
        installedLanguage.emplace(jex._language, *language);
        language->setCurrentLanguage(ENGLISH);
        installedResources.emplace(jex._resourceManager, resources);
        global = new MenuGlobalWithoutMenu();
        GLOBAL = global;
        global->_resources = std::make_unique<JexBase>();
        loadResources();
        backdrop = std::make_unique<ContextBackdrop>();
        snow = std::make_unique<ContextSnow>();
        global->_backdrop = backdrop.get();
        global->_snow = snow.get();
        global->_contextManager = std::make_unique<ContextManager>();
        global->_profiles.add("Ada");
        global->_profiles.add("Grace");
        global->_profiles.setCurrent(0);
    }

    void TearDown() override {
        if (global) {
            ContextManager* stack = global->_contextManager.get();
            while (Context* top = stack->getTopContext()) {
                stack->unlinkChild(top);
                delete top;
            }
            global->_backdrop = nullptr;
            global->_snow = nullptr;
            snow.reset();
            backdrop.reset();
            delete global;
        }
        GLOBAL = nullptr;
        installedResources.reset();
        installedLanguage.reset();
        language.reset();
        installedInput.reset();
        input.reset();
        installedLogger.reset();
        logger.reset();
        installedClock.reset();
        timeKeeper.reset();
        WindowFixture::TearDown();
    }

    void loadTexture(const char* name, const char* file, int flags) {
        global->registerAnimatedTexture(name, new Texture(file, flags));
    }

    FontQuad* loadFont(const char* name, std::initializer_list<const char*> pages, int flags,
                       int spaceWidth, int spacing, uint16_t firstSymbol = 0) {
        auto* font = new FontQuad();
        font->bUseStringCache = flags == kCachedPage ? 1 : 0;
        font->_spaceWidth = spaceWidth;
        font->_defaultSpacing = spacing;
        uint16_t first = firstSymbol;
        for (const char* page : pages) {
            auto* texture = new Texture(page, flags);
            global->registerTexture(UString(name) + page, texture);
            font->addSourceTexture(texture, first);
            first = FontQuad::CONTINUE_NUMBERING;
        }
        global->registerTexture(name, font);
        return font;
    }

    void loadResources() {
        loadTexture("mousePointer", "gfx/gui/game/mousepointer.tga", 0);
        loadTexture("gui-game-editbox", "xmas-edition/gfx/gui/game/editbox.tga", 2);
        loadTexture("gui-game-button", "xmas-edition/gfx/gui/game/button.tga", 2);
        loadTexture("starfield", "gfx/starfield.jpg", 0);
        static_cast<Skin*>(JEX->_resourceManager->find("starfield:0", true))->setOriginAnchor(1);
        loadTexture("snowFlake", "xmas-edition/gfx/snowflake.tga", 0);
        loadTexture("logo", "xmas-edition/gfx/logo.tga", 0);
        loadTexture("logoHoliday", "xmas-edition/gfx/logo-holiday.tga", 0);
        loadTexture("worldmap", "xmas-edition/gfx/system/worldmap_ZRK.jpg", 0);
        loadTexture("pushpin", "gfx/system/pushpin.tga", 0);
        loadTexture("crosshair", "gfx/system/crosshair.tga", 0);
        loadTexture("percentageBar", "xmas-edition/gfx/gui/game/percentageBar.tga", 2);
        loadTexture("explosion", "gfx/explosion.tga", 0);
        for (const char* sound : {"mouseClick", "pop"}) {
            auto* silent = new Sound(UString(sound) + ".ogg", false, 1);
            global->registerTexture(sound, silent);
        }
        global->_fontTiny = loadFont("fontTiny", {"gfx/font/font-tiny.tga"}, kCachedPage, 3, 1,
                                     FontQuad::CONTINUE_NUMBERING);
        global->_fontSmall = loadFont("fontSmall", {"gfx/font/font-small.tga"}, kCachedPage, 3, 1);
        global->_fontMedium =
            loadFont("fontMedium", {"gfx/font/font-medium.tga"}, kCachedPage, 6, 0);
        global->_fontLarge = loadFont(
            "fontLarge",
            {"gfx/font/font-large-1.tga", "gfx/font/font-large-2.tga", "gfx/font/font-large-3.tga"},
            kHalvedPage, 16, 1);
    }

    // Frames of the stack with the pointer at a world point.
    void run(double seconds, const Vec3& at = Vec3(1000.0f, 1000.0f, 0.0f)) {
        Jex& jex = engine.engine();
        input->_mousePos = Vec3(at.x + 400.0f, at.y + 300.0f, 0.0f);
        for (double t = 0.0; t < seconds; t += kFrame) {
            jex._frameTimer._prevTick = 0.0;
            jex._frameTimer._lastTick = kFrame;
            global->_contextManager->update(0.0, kFrame);
        }
    }

    // Draws the stack and keeps the picture in the build folder.
    void snap(const char* fileName) {
        global->_contextManager->render();
        picture = readPixels();
        const std::string path =
            (std::filesystem::path(ZRK_RUN_DIR).parent_path() / fileName).string();
        EXPECT_TRUE(PngFile::save(*picture, path));
    }

    UColor at(float x, float y) const {
        const size_t index = size_t(pixelY(y)) * size_t(picture->width) + size_t(pixelX(x));
        return UColor(picture->pImageData[index]);
    }

    // Pixels of a band of the view brighter than the backdrop's stars allow
    // in such numbers: text.
    int brightPixels(float left, float top, float right, float bottom) const {
        int count = 0;
        for (float y = bottom; y < top; y += 1.0f) {
            for (float x = left; x < right; x += 1.0f) {
                const UColor c = at(x, y);
                if (c.r > 180 && c.g > 180 && c.b > 180) ++count;
            }
        }
        return count;
    }

    // Closes the log so that every line is on the disk, and reads it.
    std::string logText() {
        installedLogger.reset();
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    ResourceManager resources;
    std::unique_ptr<Logger> logger;
    std::unique_ptr<TimeKeeper> timeKeeper;
    std::unique_ptr<JexInput> input;
    std::unique_ptr<Language> language;
    std::optional<InstalledService<ResourceManager>> installedResources;
    std::optional<InstalledService<Logger>> installedLogger;
    std::optional<InstalledService<TimeKeeper>> installedClock;
    std::optional<InstalledService<JexInput>> installedInput;
    std::optional<InstalledService<Language>> installedLanguage;
    MenuGlobalWithoutMenu* global = nullptr;
    std::unique_ptr<ContextBackdrop> backdrop;
    std::unique_ptr<ContextSnow> snow;
    std::unique_ptr<MemoryImageFile> picture;
};
