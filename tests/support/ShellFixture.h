#pragma once

#include <memory>
#include <string>

#include "audio/Sound.h"
#include "core/JexBase.h"
#include "core/Logger.h"
#include "language/Language.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "support/EffectTextures.h"
#include "support/EngineFixture.h"
#include "support/InstalledService.h"

// The application object of the tests: its main menu is a plain screen.
class TestGlobal : public MenuGlobal {
public:
    void createMainMenu() override {
        ++mainMenusCreated;
        Context* menu = new Context();
        menu->bDeleteWhenFinished = true;
        _contextManager->pushContext(menu);
    }

    int mainMenusCreated = 0;
};

// A bare engine with input, language tables, a resource index and a log that
// can be read back, and a process-wide application object with a resource
// holder and a screen stack, whose records live in the scratch data folder.
// The index holds what the stack and its message boxes find by name: the
// pointer's texture, the frame textures of the menu controls (the edit box
// 64 x 32 with two skins, the button 64 x 40 with three, the third framing
// panels) and the silent sounds "mouseClick" and "pop". Only for the tests of
// the menu layer and above.
class ShellFixture : public EngineFixture {
protected:
    static constexpr int kEditBoxHeight = 32;
    static constexpr int kButtonHeight = 40;

    void SetUp() override {
        EngineFixture::SetUp();
        logger = std::make_unique<Logger>();
        installedLogger.emplace(engine()._logger, *logger);
        language = std::make_unique<Language>();
        installedLanguage.emplace(engine()._language, *language);
        textures = std::make_unique<EffectTextures>();
        textures->add("mousePointer", 16, 16, 2);
        textures->add("gui-game-editbox", 64, kEditBoxHeight, 2);
        textures->add("gui-game-button", 64, kButtonHeight, 4);
        click = std::make_unique<Sound>("mouseClick.ogg", false, 1);
        textures->resources.addResource("mouseClick", click.get());
        pop = std::make_unique<Sound>("pop.ogg", false, 1);
        textures->resources.addResource("pop", pop.get());
        global = new TestGlobal();
        global->_resources = std::make_unique<JexBase>();
        global->_contextManager = std::make_unique<ContextManager>();
        GLOBAL = global;
    }

    void TearDown() override {
        destroyGlobal();
        textures.reset();
        pop.reset();
        click.reset();
        installedLanguage.reset();
        language.reset();
        installedLogger.reset();
        logger.reset();
        EngineFixture::TearDown();
    }

    // Deletes the application object now: it saves its records. The stack
    // only detaches the screens left on it, as the program ends with it: the
    // ones it would have deleted on removal are deleted here.
    void destroyGlobal() {
        if (global && global->_contextManager) {
            ContextManager* stack = global->_contextManager.get();
            Context* screen = stack->getTopContext();
            while (screen) {
                Context* below = static_cast<Context*>(screen->_prev);
                if (screen->bDeleteWhenFinished) {
                    stack->removeChild(screen);
                    delete screen;
                }
                screen = below;
            }
        }
        delete global;
        global = nullptr;
        GLOBAL = nullptr;
    }

    // Closes the log so that every line is on the disk, and reads it.
    std::string logText() {
        installedLogger.reset();
        logger.reset();
        return readFile(userDataFolder() / "ZRKXmasdemo.log");
    }

    std::unique_ptr<Language> language;
    std::unique_ptr<EffectTextures> textures;
    std::unique_ptr<Sound> click;
    std::unique_ptr<Sound> pop;
    std::unique_ptr<Logger> logger;
    std::optional<InstalledService<Language>> installedLanguage;
    std::optional<InstalledService<Logger>> installedLogger;
    TestGlobal* global = nullptr;
};
