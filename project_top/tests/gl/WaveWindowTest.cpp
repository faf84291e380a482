#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "core/RuntimeClassManager.h"
#include "enemies/EnemyGroupStream.h"
#include "gfx/Context.h"
#include "gfx/MemoryImageFile.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/InstalledService.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"
#include "world/ReplicatedSpawn.h"

namespace {

// Draws one layer of the play field on a plain background.
class LayerView : public Context {
public:
    static constexpr UColor kBackground{24, 24, 40, 255};

    explicit LayerView(JexBase* layer) : _layer(layer) { _clearColour = kBackground; }
    void drawContents() override { _layer->draw(); }

private:
    JexBase* _layer;
};

// The program's resources, and a game controller on a server role of its
// own whose waves are built by the controller's spawners and flown until
// their formations have settled; then the wave layer is drawn.
class WaveWindow : public LoadedGameWindow {
protected:
    static constexpr double kFrame = 0.05;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedGameWindow::SetUp());
        loadEverything();
        Jex& jex = engine.engine();
        installedNetwork.emplace(jex._network, network);
        RuntimeClassManager::getInstance()->buildIndex();
        role = std::make_unique<NetRole>(true);
        root = new MyRootObject;
        role->registerObject(root, 1);
        role->root = root;
        everywhere([&] {
            root->playerInfoList = new JexBase;
            role->registerObject(root->playerInfoList, 0);
            root->addChild(root->playerInfoList);
            auto* player = new PlayerInfo;
            role->registerObject(player, 0);
            root->playerInfoList->addChild(player);
            controller = new GameController;
            role->registerObject(controller, 0);
            controller->construct();
            root->addChild(controller);
            root->gameController = controller;
            controller->gotoState(GameController::STATE_IDLE, 0.0);
            root->closeContextOverlay();
        });
    }

    void TearDown() override {
        THEROLE = nullptr;
        role->root = nullptr;
        role.reset();
        installedNetwork.reset();
        LoadedGameWindow::TearDown();
    }

    template <class F>
    void everywhere(F body) {
        THEROLE = role.get();
        role->bExecutesOnServer = true;
        role->bExecutesOnClient = true;
        body();
        role->bExecutesOnServer = false;
        role->bExecutesOnClient = false;
        role->clearCommands();
        THEROLE = nullptr;
    }

    // The wave's normal spawner fills a stream that lets everything in at once.
    void spawn(int planet, int waveInPlanet) {
        everywhere([&] {
            controller->planet = planet;
            controller->waveInPlanet = waveInPlanet;
            controller->wave = 1 + 10 * (planet - 1) + waveInPlanet;
            auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
            stream->setRelease(0.0, 0.001, 0.001);
            ReplicatedSpawn::announce(stream);
            controller->spawnWave(stream);
            controller->waveLayer->netAddChild(stream);
        });
    }

    // Server frames, then one frame as a client would show it (wings).
    void fly(double seconds) {
        for (double t = 0.0; t < seconds; t += kFrame) tick();
        role->isServer = false;
        tick();
        role->isServer = true;
    }

    void tick() {
        Jex& jex = engine.engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += kFrame;
        time += kFrame;
        THEROLE = role.get();
        root->tick(time, kFrame);
        role->clearCommands();
        THEROLE = nullptr;
    }

    std::unique_ptr<MemoryImageFile> picture(const char* fileName) {
        LayerView view(controller->waveLayer);
        view.draw();
        std::unique_ptr<MemoryImageFile> shot = readPixels();
        EXPECT_TRUE(PngFile::save(*shot, inBuildFolder(fileName)));
        return shot;
    }

    int drawnIn(const MemoryImageFile& shot, float x, float y, float width, float height) const {
        return differingPixels(shot, Vec3(x, y, 0.0f), width, height, LayerView::kBackground);
    }

    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<NetRole> role;
    MyRootObject* root = nullptr;
    GameController* controller = nullptr;
    double time = 0.0;
};

// Planet 1's first wave: 32 chickens in an 8 x 4 grid above the centre,
// nothing in the lower half where the players fly.
TEST_F(WaveWindow, TheClassicInvasionSettlesIntoItsGrid) {
    spawn(1, 0);
    fly(8.0);
    std::unique_ptr<MemoryImageFile> shot = picture("wave-classic-invasion.png");
    EXPECT_GT(drawnIn(*shot, 0.0f, 120.0f, 700.0f, 260.0f), 5000);
    EXPECT_EQ(0, drawnIn(*shot, 0.0f, -200.0f, 780.0f, 150.0f));
}

// Wave 105: the carousel's four rings around (0, 50), the centre empty.
TEST_F(WaveWindow, TheCarouselFillsItsRings) {
    spawn(11, 4);
    fly(16.0);
    std::unique_ptr<MemoryImageFile> shot = picture("wave-carousel.png");
    EXPECT_GT(drawnIn(*shot, 0.0f, 50.0f, 560.0f, 560.0f), 8000);
    EXPECT_EQ(0, drawnIn(*shot, 0.0f, 50.0f, 60.0f, 60.0f));
}

}  // namespace
