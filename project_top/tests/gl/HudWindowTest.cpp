#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "hud/BonusPopup.h"
#include "hud/ContextHud.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "net/NetRole.h"
#include "support/InstalledService.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

constexpr uint32_t kLocalHost = 7;
constexpr int kScore = 123456;

// The program's resources loaded as at start-up and a client role whose root
// holds the given players, the first of them this host's, for a HUD to show.
class HudWindow : public LoadedGameWindow {
protected:
    static constexpr double kFrame = 1.0 / 60;
    static constexpr UColor kBackground{20, 24, 40, 255};

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        installedNetwork.emplace(engine.engine()._network, network);
        loadEverything();
    }

    void TearDown() override {
        THEROLE = nullptr;
        installedNetwork.reset();
        LoadedGameWindow::TearDown();
    }

    // A client role of a solo game (one player) or a LAN game (more).
    static std::unique_ptr<NetRole> clientWith(int players) {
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
            player->_score.set(kScore / (k + 1));
            root->playerInfoList->addLast(player);
        }
        return role;
    }

    // Drawn pixels in the world rectangle from (left, top) to (right, bottom).
    int drawnIn(const MemoryImageFile& picture, float left, float top, float right,
                float bottom) const {
        return differingPixels(picture, Vec3((left + right) / 2, (top + bottom) / 2, 0.0f),
                               right - left, top - bottom, kBackground);
    }

    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
};

TEST_F(HudWindow, ShowsTheHudForOneToFourPlayers) {
    for (int players = 1; players <= 4; ++players) {
        SCOPED_TRACE(players);
        std::unique_ptr<NetRole> role = clientWith(players);
        Context scene;
        scene._clearColour = kBackground;
        auto* hud = new ContextHud;
        scene.addLast(hud);
        hud->messageLine(2)->setText("Wave 1", 5.0);
        hud->messageLine(8)->setText("Ann: hello", 5.0);
        hud->addPopup(new BonusPopup("Bonus", "5,000", UColor(255, 200, 0, 255)));
        for (double t = 0; t < 1.0; t += kFrame) hud->tickContents(t, kFrame);
        EXPECT_EQ(kScore, hud->shownScore(kScore));
        scene.draw();
        std::unique_ptr<MemoryImageFile> picture = readPixels();
        EXPECT_TRUE(PngFile::save(
            *picture, inBuildFolder(("hud-" + std::to_string(players) + "-players.png").c_str())));

        // The score panel in the top left corner, the lives panel in the
        // bottom left, the big message in the middle and the chat line low.
        EXPECT_GT(drawnIn(*picture, -395, 295, -250, 270), 200);
        EXPECT_GT(drawnIn(*picture, -395, -250, -250, -295), 200);
        EXPECT_GT(drawnIn(*picture, -60, 70, 60, 30), 50);
        EXPECT_GT(drawnIn(*picture, -60, -262, 60, -280), 20);
        // The bonus pop-up has slid in under the score panel.
        EXPECT_GT(drawnIn(*picture, -398, 262, -340, 238), 100);
        // The scoreboard in the top right corner only in a network game, a
        // row of text for each player.
        const int board = drawnIn(*picture, 200, 298, 398, 290 - 20.0f * float(players + 1));
        if (players == 1) {
            EXPECT_LT(board, 5);
        } else {
            for (int row = 0; row < players; ++row) {
                const float top = 280.0f - 20.0f * float(row);
                EXPECT_GT(drawnIn(*picture, 200, top, 300, top - 14), 3) << "name " << row;
                EXPECT_GT(drawnIn(*picture, 330, top, 398, top - 14), 3) << "score " << row;
            }
        }
        THEROLE = nullptr;
    }
}

}  // namespace
