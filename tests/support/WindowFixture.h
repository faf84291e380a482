#pragma once

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>

#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/UColor.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "gfx/Camera.h"
#include "gfx/Context.h"
#include "gfx/JexGraphics.h"
#include "gfx/MemoryImageFile.h"
#include "gfx/Renderable.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "support/ScratchFolder.h"

// A real window through SDL and OpenGL, with the engine's configuration, disk
// file manager and icon in a scratch folder. The window is windowed and, unless
// a fixture asks otherwise before its set-up, draws without bilinear filtering.
class WindowFixture : public ScratchFolder {
protected:
    static void SetUpTestSuite() { videoStarted(); }

    void SetUp() override {
        ScratchFolder::SetUp();
        ASSERT_TRUE(videoStarted()) << SDL_GetError();
        writeIcon();
        Jex& jex = engine.engine();
        installedFiles.emplace(jex._fileManager, files);
        config = std::make_unique<MemoryIniFile>("user.cfg");
        config->setBool("JexGraphics", "bFullScreen", false);
        config->setBool("JexGraphics", "bBilinearFilter", bBilinearFilter);
        installedConfig.emplace(jex._config, *config);
        installedGraphics.emplace(jex._graphics, std::make_unique<JexGraphics>());
        graphics = jex._graphics.get();
    }

    void TearDown() override {
        closeWindow();
        ScratchFolder::TearDown();
    }

    void closeWindow() {
        installedGraphics.reset();
        graphics = nullptr;
    }

    // Draws the drawable alone, through a context that clears to the colour.
    static void drawAlone(Renderable* drawable, UColor clear) {
        Context scene;
        scene._clearColour = clear;
        scene.addChild(drawable);
        scene.draw();
        scene.removeChild(drawable);
    }

    std::unique_ptr<MemoryImageFile> readPixels() const { return graphics->readPixels(); }

    // The window column and row under a world point at depth 0.
    int pixelX(float x) const {
        const float width = Camera::fovWidth();
        return int((x + width / 2) / width * float(graphics->screenWidth));
    }
    int pixelY(float y) const {
        const float height = Camera::fovHeight();
        return int((height / 2 - y) / height * float(graphics->screenHeight));
    }

    bool bBilinearFilter = false;
    EngineScope engine;
    FileManager files{false};
    std::unique_ptr<MemoryIniFile> config;
    std::optional<InstalledService<FileManager>> installedFiles;
    std::optional<InstalledService<MemoryIniFile>> installedConfig;
    // The window is the engine's while it is open.
    std::optional<InstalledService<JexGraphics>> installedGraphics;
    JexGraphics* graphics = nullptr;

private:
    // SDL's video starts once per program and stays up until it ends: starting
    // it again right after it stopped may fail to reach the display.
    static bool videoStarted() {
        static const bool bStarted = SDL_Init(SDL_INIT_VIDEO) == 0;
        return bStarted;
    }

    static void writeIcon() {
        SDL_Surface* icon = SDL_CreateRGBSurface(SDL_SWSURFACE, 32, 32, 24, 0, 0, 0, 0);
        ASSERT_NE(icon, nullptr);
        ASSERT_EQ(SDL_SaveBMP(icon, "./" GAME_NAME ".icon"), 0);
        SDL_FreeSurface(icon);
    }
};
