#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "campaign/CampaignPlayers.h"
#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/PlayerInfo.h"
#include "campaign/ShipPlayers.h"
#include "core/GameInfo.h"
#include "core/Packet.h"
#include "core/RuntimeClassManager.h"
#include "cutscenes/OverlayStack.h"
#include "enemies/Enemy.h"
#include "net/JexNetwork.h"
#include "players/PlayerObject.h"
#include "support/FakeClock.h"
#include "support/GameRoles.h"
#include "support/LoaderFixture.h"
#include "world/AnimatorSequence.h"

namespace {

constexpr double kFrame = 0.05;
// The registered hashes of the calls a hostile server sends.
constexpr uint32_t kAddChild = 0x02468b57u;
constexpr uint32_t kSetOwner = 0x00329c6bu;
constexpr uint32_t kReleaseChildren = 0xae3f6255u;
constexpr uint32_t kDeleteObject = 0x4472ef3au;

// The program's loaded resources and a LAN game's roles in one process on
// the emulated loopback link, frames on a clock that moves only when told.
class HostileServerTest : public LoaderFixture, public GameRoles {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        CampaignPlayers::install(&shipPlayers);
        loadAll();
        network = std::make_unique<JexNetwork>();
        network->bEmulateLocalhost = true;
        engine()._network = network.get();
        std::srand(4711);
    }

    void TearDown() override {
        THEROLE = nullptr;
        client.reset();
        server.reset();
        engine()._network = nullptr;
        network.reset();
        CampaignPlayers::install(nullptr);
        LoaderFixture::TearDown();
    }

    void advanceClock() {
        FakeClock::ticks += static_cast<uint32_t>(kFrame * 1000.0 + 0.5);
        Jex& jex = engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += kFrame;
        ++jex._frameCount;
        time += kFrame;
    }

    void tickRole(NetRole& role) {
        finishStoryScenes(role);
        role.tick(time, kFrame);
    }

    // A LAN game that one client has joined.
    void startGame() {
        server = std::make_unique<MyServer>(GAME_NAME, 3.6, "Host", NetHost::GAME_LAN,
                                            PlayerInfo::MAX_PLAYERS);
        attach(*server);
        server->startSession();
        client = std::make_unique<MyClient>(GAME_NAME, 3.6, "Pilot", NetHost::GAME_LAN);
        attach(*client);
        client->start(addressOf(*server));
        THEROLE = nullptr;
    }

    void frame() {
        advanceClock();
        server->tick(time, kFrame);
        tickRole(*client);
    }

    // The client's copy of an enemy that carries its motion and its items
    // outside the tree, once the campaign has sent one.
    Enemy* enemyOnClient() const {
        for (const auto& entry : client->objectMap) {
            auto* enemy = dynamic_cast<Enemy*>(entry.second);
            if (enemy && enemy->_motion && enemy->_carriedItems && enemy->_parent) return enemy;
        }
        return nullptr;
    }

    PlayerObject* shipOnClient() const {
        for (const auto& entry : client->objectMap) {
            if (auto* ship = dynamic_cast<PlayerObject*>(entry.second)) return ship;
        }
        return nullptr;
    }

    std::unique_ptr<JexNetwork> network;
    ShipPlayers shipPlayers;
    double time = 0.0;
    std::unique_ptr<MyServer> server;
    std::unique_ptr<MyClient> client;
};

// ---- messages of a hostile server to a joined client ---------------------------------

// What the client holds when the message arrives.
struct ClientView {
    MyRootObject* root;
    PlayerObject* ship;
    Enemy* enemy;
};

struct HostileMessage {
    const char* name;
    // Writes the message as the server's bytes.
    std::function<void(Packet&, const ClientView&)> write;
    // What the refused message left as it was.
    std::function<void(const ClientView&)> check;
};

void putCode(Packet& message, NetRole::Command code) {
    uint8_t bits = code;
    message.doBits(bits, 2);
}

void putCall(Packet& message, uint32_t hash) {
    putCode(message, NetRole::RPCCALL);
    RuntimeClass* callClass = RuntimeClassManager::getInstance()->findByHash(hash);
    message.doClassID(callClass);
}

void putObject(Packet& message, JexBase* object) {
    message.doPointer2(object);
}

class HostileMessageTest : public HostileServerTest,
                           public testing::WithParamInterface<HostileMessage> {};

// The client takes the server's whole state while the first wave flies, then
// gets one message it must refuse: it drops the message with a log line and
// its game plays on, everything the message named as it was.
TEST_P(HostileMessageTest, IsRefusedAndTheGamePlaysOn) {
    startGame();
    for (int i = 0; i < 2000 && !(enemyOnClient() && shipOnClient()); ++i) frame();
    const ClientView before{rootOf(*client), shipOnClient(), enemyOnClient()};
    ASSERT_NE(nullptr, before.enemy);
    ASSERT_NE(nullptr, before.ship);
    ASSERT_TRUE(before.root->hasGame());

    Packet message(Packet::NETWORK, 256);
    THEROLE = client.get();
    GetParam().write(message, before);
    message.rewindToRead();
    EXPECT_FALSE(client->processPacket(message));
    THEROLE = nullptr;
    GetParam().check(before);
    ASSERT_TRUE(before.root->hasGame());
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(before.root, rootOf(*client));
    EXPECT_TRUE(before.root->hasGame());
    THEROLE = nullptr;
    EXPECT_NE(std::string::npos, logText().find("WARNING: refused"));
}

INSTANTIATE_TEST_SUITE_P(
    Messages, HostileMessageTest,
    testing::Values(
        // A state copy of the live root that ends after its UID.
        HostileMessage{"rootCopyCutShort",
                       [](Packet& m, const ClientView& v) {
                           putCode(m, NetRole::COPYOBJ);
                           uint32_t uid = 1;
                           m.doUInt(uid);
                       },
                       [](const ClientView& v) {
                           EXPECT_NE(nullptr, v.root->gameController);
                           EXPECT_NE(nullptr, v.root->playerInfoList);
                       }},
        // The controller's own state sent again, cut short.
        HostileMessage{
            "controllerCopyCutShort",
            [](Packet& m, const ClientView& v) {
                putCode(m, NetRole::COPYOBJ);
                uint32_t uid = static_cast<uint32_t>(v.root->gameController->objectUID);
                m.doUInt(uid);
            },
            [](const ClientView& v) { EXPECT_TRUE(v.root->gameController->hasLayers()); }},
        // The player's ship left without its player.
        HostileMessage{"shipOwnerTaken",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kSetOwner);
                           putObject(m, v.ship);
                           putObject(m, nullptr);
                       },
                       [](const ClientView& v) { EXPECT_NE(nullptr, v.ship->_owner.get()); }},
        // The enemy's motion, which the enemy holds and deletes, adopted by
        // the root.
        HostileMessage{"enemyMotionAdopted",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kAddChild);
                           putObject(m, v.root);
                           putObject(m, v.enemy->_motion);
                       },
                       [](const ClientView& v) { EXPECT_EQ(nullptr, v.enemy->_motion->_parent); }},
        // The enemy's carried items adopted by the player list's state.
        HostileMessage{"playerListCopyAdoptsItems",
                       [](Packet& m, const ClientView& v) {
                           putCode(m, NetRole::COPYOBJ);
                           uint32_t uid = static_cast<uint32_t>(v.root->playerInfoList->objectUID);
                           m.doUInt(uid);
                           bool hasChildren = true;
                           m.doBool(hasChildren);
                           putObject(m, v.enemy->_carriedItems);
                           putObject(m, nullptr);
                       },
                       [](const ClientView& v) {
                           EXPECT_EQ(nullptr, v.enemy->_carriedItems->_parent);
                           EXPECT_EQ(1, v.root->countPlayers());
                       }},
        // The root's children released: the controller and the player list,
        // which the root holds for the whole session, would go with them.
        HostileMessage{"rootChildrenReleased",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kReleaseChildren);
                           putObject(m, v.root);
                       },
                       [](const ClientView& v) {
                           EXPECT_EQ(v.root, v.root->gameController->_parent);
                           EXPECT_EQ(1, v.root->countPlayers());
                       }},
        // A layer of the controller deleted.
        HostileMessage{"layerDeleted",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kDeleteObject);
                           putObject(m, v.root);
                           putObject(m, v.root->gameController->enemyShotLayer);
                       },
                       [](const ClientView& v) {
                           const JexBase* layer = v.root->gameController->enemyShotLayer;
                           EXPECT_EQ(layer, v.root->gameController->enemyShotLayer);
                           EXPECT_FALSE(layer->isDying());
                       }},
        // The enemy's motion deleted under the enemy that holds it.
        HostileMessage{"enemyMotionDeleted",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kDeleteObject);
                           putObject(m, v.root);
                           putObject(m, v.enemy->_motion);
                       },
                       [](const ClientView& v) { EXPECT_FALSE(v.enemy->_motion->isDying()); }},
        // The controller moved into the enemy's carried items, out of the
        // tree that ticks and deletes it.
        HostileMessage{
            "controllerMovedIntoCarriedItems",
            [](Packet& m, const ClientView& v) {
                putCall(m, kAddChild);
                putObject(m, v.enemy->_carriedItems);
                putObject(m, v.root->gameController);
            },
            [](const ClientView& v) { EXPECT_EQ(v.root, v.root->gameController->_parent); }},
        // An enemy moved into the player list, which the HUD reads as records.
        HostileMessage{"enemyIntoPlayerList",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kAddChild);
                           putObject(m, v.root->playerInfoList);
                           putObject(m, v.enemy);
                       },
                       [](const ClientView& v) {
                           EXPECT_NE(v.root->playerInfoList, v.enemy->_parent);
                           EXPECT_EQ(1, v.root->countPlayers());
                       }}),
    [](const testing::TestParamInfo<HostileMessage>& info) { return info.param.name; });

}  // namespace
