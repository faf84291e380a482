#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "core/TimeKeeper.h"
#include "files/ResourceManager.h"
#include "game/MyRootObject.h"
#include "game/PlayerInfo.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "hud/ContextHud.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/Loader.h"
#include "support/FakeClock.h"
#include "support/PngFile.h"
#include "support/RunFolderArchives.h"
#include "support/WindowFixture.h"

namespace {

class TestGlobal : public Global {
public:
    void createMainMenu() override { _contextManager->pushContext(new Context()); }
};

constexpr double kFrame = 1.0 / 60;
constexpr uint32_t kLocalHost = 7;
const UColor kBackground(20, 24, 40, 255);

// The program's resources loaded as at start-up and a client role whose root
// holds the given players, the first of them this host's, for a HUD to show.
class HudWindow : public WindowFixture {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(WindowFixture::SetUp());
        ASSERT_NO_FATAL_FAILURE(RunFolderArchives::link());
        Jex& jex = engine.engine();
        files.bUseWad = true;
        FakeClock::reset(1);
        clock = std::make_unique<TimeKeeper>(FakeClock::now, FakeClock::sleep);
        jex._timeKeeper = clock.get();
        config->setBool("JexInput", "bTrackMouse", false);
        config->setBool("JexInput", "bTrackJoystick", false);
        input = std::make_unique<JexInput>();
        jex._input = input.get();
        language = std::make_unique<Language>();
        jex._language = language.get();
        jex._resourceManager = &resources;
        jex._network = &network;
        loadStep = 0;
        global = new TestGlobal();
        GLOBAL = global;
        global->initPreLoader();
        auto* loader = static_cast<Loader*>(global->_contextManager->getTopContext());
        for (int i = 0; i < loader->_numSteps; ++i) loader->loadStuff(false);
    }

    void TearDown() override {
        THEROLE = nullptr;
        loadStep = 0;
        while (global && global->_contextManager->getTopContext()) {
            Context* top = global->_contextManager->getTopContext();
            global->_contextManager->unlinkChild(top);
            delete top;
        }
        delete global;
        GLOBAL = nullptr;
        Jex& jex = engine.engine();
        jex._network = nullptr;
        jex._resourceManager = nullptr;
        jex._language = nullptr;
        language.reset();
        jex._input = nullptr;
        input.reset();
        jex._timeKeeper = nullptr;
        clock.reset();
        WindowFixture::TearDown();
    }

    // A client role of a solo game (one player) or a LAN game (more).
    std::unique_ptr<NetRole> clientWith(int players) {
        auto role = std::make_unique<NetRole>(false);
        role->gameType = players > 1 ? NetHost::GAME_LAN : NetHost::GAME_SOLO;
        role->hostUID = kLocalHost;
        THEROLE = role.get();
        auto* root = new MyRootObject;
        role->registerObject(root, 1);
        root->playerInfoList = new JexBase;
        role->registerObject(root->playerInfoList, 0);
        root->addLast(root->playerInfoList);
        const char* names[] = {"Ann", "Bob the very long named pilot!", "Cy", "Dee"};
        for (int k = 0; k < players; ++k) {
            auto* player = new PlayerInfo;
            role->registerObject(player, 0);
            player->_ownerHostUID = k == 0 ? kLocalHost : kLocalHost + 1 + uint32_t(k);
            player->_playerID = k;
            player->_playerName = names[k];
            player->_score.set(123456 / (k + 1));
            root->playerInfoList->addLast(player);
        }
        return role;
    }

    ResourceManager resources;
    JexNetwork network;
    std::unique_ptr<TimeKeeper> clock;
    std::unique_ptr<JexInput> input;
    std::unique_ptr<Language> language;
    TestGlobal* global = nullptr;
};

TEST_F(HudWindow, ShowsTheHudForOneToFourPlayers) {
    const auto folder = std::filesystem::path(ZRK_RUN_DIR).parent_path();
    for (int players = 1; players <= 4; ++players) {
        std::unique_ptr<NetRole> role = clientWith(players);
        Context scene;
        scene._clearColour = kBackground;
        auto* hud = new ContextHud;
        scene.addLast(hud);
        hud->messageLine(2)->setText("Wave 1", 5.0);
        hud->messageLine(8)->setText("Ann: hello", 5.0);
        for (double t = 0; t < 1.0; t += kFrame) hud->tickContents(t, kFrame);
        EXPECT_EQ(123456 / 1, hud->shownScore(123456));
        scene.draw();
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        const std::string name = "hud-" + std::to_string(players) + "-players.png";
        EXPECT_TRUE(PngFile::save(*picture, (folder / name).string()));
        THEROLE = nullptr;
    }
}

}  // namespace
