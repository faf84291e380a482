#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "campaign/ShipPlayers.h"
#include "core/GameInfo.h"
#include "core/RuntimeClassManager.h"
#include "files/Resources.h"
#include "gfx/Colours.h"
#include "gfx/FontQuad.h"
#include "gfx/Skin.h"
#include "net/JexNetwork.h"
#include "net/NetHost.h"
#include "shell/MousePointer.h"
#include "support/GameRoles.h"
#include "support/InstalledService.h"
#include "support/LoadedGameWindow.h"
#include "support/PngFile.h"

namespace {

// Where Ann and Bob hold their mice while the game is paused: clear of the
// panel, the score panels and the scoreboard.
const Vec3 kAnnPointer(-250.0f, -170.0f, 0.0f);
const Vec3 kBobPointer(150.0f, 190.0f, 0.0f);
// Far outside the screen: a record whose pointer is there draws nothing.
const Vec3 kOffScreen(5000.0f, 5000.0f, 0.0f);
const UColor kAnnBlue(0, 128, 255, 255);
const UColor kBobOrange(255, 128, 0, 255);

// Draws one role as the program's session screen draws it.
class RoleView : public Context {
public:
    explicit RoleView(NetRole& role) : _role(role) {}
    void drawContents() override { _role.draw(); }

private:
    NetRole& _role;
};

// A LAN game of the program on its loaded resources in one process: the
// server and the clients of Ann and Bob on the emulated loopback link, each
// client with a mouse of its own, standing still at its start.
class PauseMenuWindow : public LoadedNetworkGameWindow, public GameRoles {
protected:
    static constexpr double kFrame = 0.05;

    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(LoadedNetworkGameWindow::SetUp());
        CampaignPlayers::install(&shipPlayers);
        server = std::make_unique<MyServer>(GAME_NAME, 3.6, "Host", NetHost::GAME_LAN,
                                            PlayerInfo::MAX_PLAYERS);
        attach(*server);
        server->startSession();
        THEROLE = nullptr;
        ann = addClient("Ann", kAnnPointer);
        bob = addClient("Bob", kBobPointer);
        ASSERT_TRUE(stepUntil([&] { return joined(); }, 200));
        MyRootObject* root = rootOf(*server);
        THEROLE = server.get();
        root->gameController->gotoState(GameController::STATE_IDLE, 0.0);
        root->closeContextOverlay();
        THEROLE = nullptr;
        frames(2);
    }

    void TearDown() override {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        CampaignPlayers::install(nullptr);
        LoadedNetworkGameWindow::TearDown();
    }

    MyClient* addClient(const char* name, Vec3 pointer) {
        auto client = std::make_unique<MyClient>(GAME_NAME, 3.6, name, NetHost::GAME_LAN);
        attach(*client);
        client->start(addressOf(*server));
        THEROLE = nullptr;
        clients.push_back({std::move(client), pointer});
        return clients.back().role.get();
    }

    bool joined() const {
        if (server->getNodeCount() != int(clients.size())) return false;
        for (const Client& client : clients) {
            const MyRootObject* root = rootOf(*client.role);
            if (client.role->bFirstPacketPending || !root ||
                root->countPlayers() != int(clients.size()))
                return false;
        }
        return true;
    }

    // The server ticks, then each client with its own mouse where its
    // player holds it.
    void frame() {
        FakeClock::ticks += static_cast<uint32_t>(kFrame * 1000.0 + 0.5);
        Jex& jex = engine.engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += kFrame;
        ++jex._frameCount;
        time += kFrame;
        server->tick(time, kFrame);
        for (Client& client : clients) {
            global->_contextManager->_pointerLayer->_mouseWorld = client.pointer;
            finishStoryScenes(*client.role);
            client.role->tick(time, kFrame);
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    bool stepUntil(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames && !condition(); ++i) frame();
        return condition();
    }

    // Opens the pause menu through Ann's Escape and waits until every peer
    // has it and Ann's copy of Bob's record holds his pointer.
    void pauseAndSettle() {
        THEROLE = ann;
        rootOf(*ann)->findLocalPlayerInfo()->_pendingKey = MyRootObject::KEY_ESCAPE;
        THEROLE = nullptr;
        ASSERT_TRUE(stepUntil(
            [&] {
                for (const NetRole* role : {static_cast<NetRole*>(server.get()),
                                            static_cast<NetRole*>(ann), static_cast<NetRole*>(bob)})
                    if (!dynamic_cast<OverlayPauseMenu*>(rootOf(*role)->contextOverlay.get()))
                        return false;
                return recordOf(*ann, "Bob")->_pointerPos.x == kBobPointer.x &&
                       recordOf(*ann, "Bob")->_pointerPos.y == kBobPointer.y &&
                       recordOf(*bob, "Ann")->_pointerPos.x == kAnnPointer.x &&
                       recordOf(*bob, "Ann")->_pointerPos.y == kAnnPointer.y;
            },
            100));
    }

    static PlayerInfo* recordOf(const NetRole& role, const char* name) {
        for (BasicLink* link = rootOf(role)->playerInfoList->_firstChild; link; link = link->_next)
            if (static_cast<PlayerInfo*>(link)->_playerName.str() == name)
                return static_cast<PlayerInfo*>(link);
        return nullptr;
    }

    // The client's screen, its own mouse pointer where its player holds it.
    std::unique_ptr<MemoryImageFile> picture(MyClient& role, Vec3 ownPointer) {
        MousePointer* pointer = global->_contextManager->_mousePointer;
        pointer->position = ownPointer;
        pointer->updateVisuals();
        RoleView view(role);
        view._clearColour = kBlack;
        view.draw();
        return readPixels();
    }

    // The world box of a pointer's sprite, and of the player's name written
    // from 35 units right of and 30 below the pointer.
    struct Box {
        float left;
        float top;
        float right;
        float bottom;
    };
    // The sprite's rectangle lies around the position less the skin's origin.
    static Box pointerBox(Vec3 at) {
        const Skin* sprite = findResource<Skin>("mousePointer:0");
        const float x = at.x - sprite->origin.x;
        const float y = at.y - sprite->origin.y;
        const float halfWidth = sprite->width / 2 + 1;
        const float halfHeight = sprite->height / 2 + 1;
        return {x - halfWidth, y + halfHeight, x + halfWidth, y - halfHeight};
    }
    Box nameBox(Vec3 at, const char* name) const {
        int width = 0;
        int height = 0;
        global->_fontSmall->measureText(name, width, height);
        const float left = at.x + 35;
        const float top = at.y - 30;
        return {left - 2, top + 2, left + float(width) + 2, top - float(height) - 2};
    }

    template <class Test>
    int countIn(const Box& box, Test test) const {
        int count = 0;
        for (int y = pixelY(box.top); y < pixelY(box.bottom); ++y) {
            for (int x = pixelX(box.left); x < pixelX(box.right); ++x) test(x, y, count);
        }
        return count;
    }

    static UColor at(const MemoryImageFile& image, int x, int y) {
        return UColor(image.pImageData[size_t(y) * size_t(image.width) + size_t(x)]);
    }

    static int distance(UColor a, UColor b) {
        return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
    }

    // Pixels of the box that differ between the pictures.
    int changedIn(const MemoryImageFile& a, const MemoryImageFile& b, const Box& box) const {
        return countIn(box,
                       [&](int x, int y, int& n) { n += distance(at(a, x, y), at(b, x, y)) > 24; });
    }

    // Pixels of the box in (nearly) the colour.
    int colouredIn(const MemoryImageFile& image, const Box& box, UColor colour) const {
        return countIn(box,
                       [&](int x, int y, int& n) { n += distance(at(image, x, y), colour) < 40; });
    }

    static void save(const MemoryImageFile& image, const char* fileName) {
        EXPECT_TRUE(PngFile::save(image, inBuildFolder(fileName)));
    }

    struct Client {
        std::unique_ptr<MyClient> role;
        Vec3 pointer;
    };

    ShipPlayers shipPlayers;
    std::unique_ptr<MyServer> server;
    std::vector<Client> clients;
    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
    double time = 0.0;
};

// Each host's menu shows the other player's pointer where the server last
// told it, with the name in the player's colour beside it, and nothing of its
// own player but the screen's ordinary pointer.
TEST_F(PauseMenuWindow, EachHostShowsTheOtherPlayersPointerAndName) {
    ASSERT_NO_FATAL_FAILURE(pauseAndSettle());
    ASSERT_EQ(0, recordOf(*ann, "Ann")->_playerID);
    ASSERT_EQ(1, recordOf(*ann, "Bob")->_playerID);
    std::unique_ptr<MemoryImageFile> annSees = picture(*ann, kAnnPointer);
    save(*annSees, "pause-menu-lan-ann.png");
    // The same screen with Bob's pointer away: all that changes is his
    // pointer and his name.
    PlayerInfo* bobOnAnn = recordOf(*ann, "Bob");
    bobOnAnn->_pointerPos = kOffScreen;
    std::unique_ptr<MemoryImageFile> withoutBob = picture(*ann, kAnnPointer);
    bobOnAnn->_pointerPos = kBobPointer;
    const Box bobPointer = pointerBox(kBobPointer);
    const Box bobName = nameBox(kBobPointer, "Bob");
    const Box screen{-400, 300, 400, -300};
    EXPECT_GT(changedIn(*annSees, *withoutBob, bobPointer), 40);
    EXPECT_GT(changedIn(*annSees, *withoutBob, bobName), 20);
    EXPECT_EQ(
        changedIn(*annSees, *withoutBob, screen),
        changedIn(*annSees, *withoutBob, bobPointer) + changedIn(*annSees, *withoutBob, bobName));
    EXPECT_GT(colouredIn(*annSees, bobName, kBobOrange), 15);
    EXPECT_EQ(colouredIn(*annSees, nameBox(kAnnPointer, "Ann"), kAnnBlue), 0);

    // Bob's host, the other way round.
    std::unique_ptr<MemoryImageFile> bobSees = picture(*bob, kBobPointer);
    save(*bobSees, "pause-menu-lan-bob.png");
    EXPECT_GT(colouredIn(*bobSees, nameBox(kAnnPointer, "Ann"), kAnnBlue), 15);
    EXPECT_EQ(colouredIn(*bobSees, nameBox(kBobPointer, "Bob"), kBobOrange), 0);
}

// A solo or two-player game shows no pointers of records; a playback shows
// every record's, the recorded local one too.
TEST_F(PauseMenuWindow, OnlyNetworkGamesShowRecordsPointersAndPlaybackShowsThemAll) {
    ASSERT_NO_FATAL_FAILURE(pauseAndSettle());
    std::unique_ptr<MemoryImageFile> lan = picture(*ann, kAnnPointer);
    PlayerInfo* bobOnAnn = recordOf(*ann, "Bob");
    bobOnAnn->_pointerPos = kOffScreen;
    std::unique_ptr<MemoryImageFile> withoutBob = picture(*ann, kAnnPointer);
    bobOnAnn->_pointerPos = kBobPointer;
    const Box bobPointer = pointerBox(kBobPointer);
    const Box bobName = nameBox(kBobPointer, "Bob");
    const Box annName = nameBox(kAnnPointer, "Ann");
    for (int type : {int(NetHost::GAME_SOLO), int(NetHost::GAME_TWO_PLAYERS)}) {
        SCOPED_TRACE(type);
        ann->gameType = type;
        std::unique_ptr<MemoryImageFile> local = picture(*ann, kAnnPointer);
        EXPECT_EQ(changedIn(*local, *withoutBob, bobPointer), 0);
        EXPECT_EQ(changedIn(*local, *withoutBob, bobName), 0);
        EXPECT_EQ(colouredIn(*local, annName, kAnnBlue), 0);
    }
    ann->gameType = NetHost::GAME_PLAYBACK;
    std::unique_ptr<MemoryImageFile> playback = picture(*ann, kAnnPointer);
    ann->gameType = NetHost::GAME_LAN;
    save(*playback, "pause-menu-playback.png");
    EXPECT_EQ(changedIn(*playback, *lan, bobPointer), 0);
    EXPECT_GT(colouredIn(*playback, bobName, kBobOrange), 15);
    EXPECT_GT(changedIn(*playback, *lan, annName), 20);
    EXPECT_GT(colouredIn(*playback, annName, kAnnBlue), 15);
}

}  // namespace
