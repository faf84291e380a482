#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "core/RuntimeClassManager.h"
#include "core/TimeKeeper.h"
#include "files/ResourceManager.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/Loader.h"
#include "support/FakeClock.h"
#include "support/InstalledService.h"
#include "support/RunFolderArchives.h"
#include "support/WindowFixture.h"

// A window over the run folder's archives with the program's start-up
// services (fake clock, input, language, resources, the global object) and its
// loading screen on the stack; `loadEverything` runs the loader to the end.
class LoadedGameWindow : public WindowFixture {
protected:
    class TestGlobal : public MenuGlobal {
    public:
        void createMainMenu() override { _contextManager->pushContext(new Context()); }
    };

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(RunFolderArchives::link());
        Jex& jex = engine.engine();
        files.bUseWad = true;
        FakeClock::reset(1);
        clock = std::make_unique<TimeKeeper>(FakeClock::now, FakeClock::sleep);
        installedClock.emplace(jex._timeKeeper, *clock);
        config->setBool("JexInput", "bTrackMouse", false);
        config->setBool("JexInput", "bTrackJoystick", false);
        input = std::make_unique<JexInput>();
        installedInput.emplace(jex._input, *input);
        language = std::make_unique<Language>();
        installedLanguage.emplace(jex._language, *language);
        installedResources.emplace(jex._resourceManager, resources);
        loadStep = 0;
        global = new TestGlobal();
        GLOBAL = global;
        global->initPreLoader();
        loader = static_cast<Loader*>(global->_contextManager->getTopContext());
    }

    void TearDown() override {
        loadStep = 0;
        // Deleting the stack only detaches the screens left on it.
        while (global && global->_contextManager->getTopContext()) {
            Context* top = global->_contextManager->getTopContext();
            global->_contextManager->unlinkChild(top);
            delete top;
        }
        delete global;
        global = nullptr;
        GLOBAL = nullptr;
        installedResources.reset();
        installedLanguage.reset();
        language.reset();
        installedInput.reset();
        input.reset();
        installedClock.reset();
        clock.reset();
        WindowFixture::TearDown();
    }

    void loadEverything() {
        for (int i = 0; i < loader->_numSteps; ++i) loader->loadStuff(false);
    }

    static std::string inBuildFolder(const char* fileName) {
        return (std::filesystem::path(ZRK_RUN_DIR).parent_path() / fileName).string();
    }

    // Pixels of the world rectangle around the centre that differ from the
    // background by more than a little.
    int differingPixels(const MemoryImageFile& picture, Vec3 centre, float width, float height,
                        UColor background) const {
        int drawn = 0;
        for (int y = pixelY(centre.y + height / 2) + 1; y < pixelY(centre.y - height / 2); ++y) {
            for (int x = pixelX(centre.x - width / 2) + 1; x < pixelX(centre.x + width / 2); ++x) {
                const UColor c(picture.pImageData[size_t(y) * size_t(picture.width) + size_t(x)]);
                if (std::abs(c.r - background.r) + std::abs(c.g - background.g) +
                        std::abs(c.b - background.b) >
                    24)
                    ++drawn;
            }
        }
        return drawn;
    }

    ResourceManager resources;
    std::unique_ptr<TimeKeeper> clock;
    std::unique_ptr<JexInput> input;
    std::unique_ptr<Language> language;
    std::optional<InstalledService<TimeKeeper>> installedClock;
    std::optional<InstalledService<JexInput>> installedInput;
    std::optional<InstalledService<Language>> installedLanguage;
    std::optional<InstalledService<ResourceManager>> installedResources;
    TestGlobal* global = nullptr;
    Loader* loader = nullptr;
};

// The loaded program and an empty screen of one background colour on which a
// test poses the objects it pictures, drawn without a game around them.
class LoadedSceneWindow : public LoadedGameWindow {
protected:
    explicit LoadedSceneWindow(UColor background) : _background(background) {}

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        loadEverything();
        scene = std::make_unique<Context>();
        scene->_clearColour = _background;
    }

    void TearDown() override {
        scene.reset();
        LoadedGameWindow::TearDown();
    }

    std::unique_ptr<Context> scene;

private:
    UColor _background;
};

// The loaded program, in English, ready for game roles: the class index is
// built and the engine's network joins the roles by emulated loopback links.
class LoadedNetworkGameWindow : public LoadedGameWindow {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        loadEverything();
        language->setCurrentLanguage(0);
        RuntimeClassManager::getInstance()->buildIndex();
        network = std::make_unique<JexNetwork>();
        network->bEmulateLocalhost = true;
        installedNetwork.emplace(engine.engine()._network, *network);
    }

    void TearDown() override {
        THEROLE = nullptr;
        installedNetwork.reset();
        network.reset();
        LoadedGameWindow::TearDown();
    }

    std::unique_ptr<JexNetwork> network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
};
