#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/OverlayPauseMenu.h"
#include "campaign/PlayerInfo.h"
#include "campaign/WaveTable.h"
#include "core/GameInfo.h"
#include "core/Packet.h"
#include "core/RuntimeClassManager.h"
#include "cutscenes/OverlayStack.h"
#include "effects/EffectBeamBase.h"
#include "enemies/Enemy.h"
#include "input/JexInput.h"
#include "net/JexNetwork.h"
#include "net/Node.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/HostileGame.h"
#include "support/HostileMessages.h"
#include "weapons/BulletBeam.h"
#include "weapons/WeaponBeam.h"
#include "world/AnimatorSequence.h"
#include "world/WeaponType.h"

namespace {

using namespace hostile;

class HostileServerTest : public HostileGameFixture {
protected:
    // A LAN game that the client has joined, its ship flying at the first
    // wave's enemies.
    void joinFirstWave() {
        startGame();
        for (int i = 0; i < 2000 && !(enemyOnClient() && shipOnClient()); ++i) frame();
        ASSERT_NE(nullptr, enemyOnClient());
        ASSERT_NE(nullptr, shipOnClient());
    }

    // A client that plays the recording back to its end.
    void playBack(const std::filesystem::path& file) {
        MyClient viewer(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
        viewer.startPlayback(file.c_str());
        for (int i = 0; i < 2000 && viewer.quitReason == NetRole::QUIT_NONE; ++i) {
            advanceClock();
            tickRole(viewer);
        }
        THEROLE = nullptr;
        EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, viewer.quitReason);
        EXPECT_TRUE(rootOf(viewer) && rootOf(viewer)->hasGame());
    }
};

// ---- messages of a hostile server to a joined client ---------------------------------

struct HostileMessage {
    const char* name;
    // Writes the message as the server's bytes.
    std::function<void(Packet&, const ClientView&)> write;
    // What the refused message left as it was.
    std::function<void(const ClientView&)> check;
};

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
        HostileMessage{"rootCopyCutShort", writerOf("root-copy"),
                       [](const ClientView& v) {
                           EXPECT_NE(nullptr, v.root->gameController);
                           EXPECT_NE(nullptr, v.root->playerInfoList);
                       }},
        // The controller's own state sent again, cut short.
        HostileMessage{
            "controllerCopyCutShort", writerOf("controller-copy"),
            [](const ClientView& v) { EXPECT_TRUE(v.root->gameController->hasLayers()); }},
        // The player's ship left without its player.
        HostileMessage{"shipOwnerTaken", writerOf("setowner-null"),
                       [](const ClientView& v) { EXPECT_NE(nullptr, v.ship->_owner.get()); }},
        // The ship's weapon left without its player: its shots and beams
        // are made for the player.
        HostileMessage{
            "weaponOwnerTaken",
            [](Packet& m, const ClientView& v) {
                putCall(m, RuntimeClass::nameHash("WeaponSetOwnerCall"));
                putObject(m, v.ship->_weapon.get());
                putObject(m, nullptr);
            },
            [](const ClientView& v) { EXPECT_NE(nullptr, v.ship->_weapon.get()->_owner.get()); }},
        // The enemy's motion, which the enemy holds and deletes, adopted by
        // the root.
        HostileMessage{"enemyMotionAdopted", writerOf("addchild-motion"),
                       [](const ClientView& v) { EXPECT_EQ(nullptr, v.enemy->_motion->_parent); }},
        // The enemy's carried items adopted by the player list's state.
        HostileMessage{"playerListCopyAdoptsItems", writerOf("playerlist-copy"),
                       [](const ClientView& v) {
                           EXPECT_EQ(nullptr, v.enemy->_carriedItems->_parent);
                           EXPECT_EQ(1, v.root->countPlayers());
                       }},
        // The root's children released: the controller and the player list,
        // which the root holds for the whole session, would go with them.
        HostileMessage{"rootChildrenReleased", writerOf("release-root-children"),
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
        HostileMessage{"enemyMotionDeleted", writerOf("delete-held-motion"),
                       [](const ClientView& v) { EXPECT_FALSE(v.enemy->_motion->isDying()); }},
        // The controller moved into the enemy's carried items, out of the
        // tree that ticks and deletes it.
        HostileMessage{
            "controllerMovedIntoCarriedItems", writerOf("move-controller"),
            [](const ClientView& v) { EXPECT_EQ(v.root, v.root->gameController->_parent); }},
        // What the enemy holds outside the tree, or keeps its circles in,
        // adopting the enemy or its group: ownership would run in a loop.
        HostileMessage{"carriedItemsAdoptGroup", writerOf("addchild-items-adopts-group"),
                       [](const ClientView& v) {
                           EXPECT_EQ(nullptr, v.enemy->_carriedItems->_firstChild);
                           EXPECT_NE(v.enemy->_carriedItems.get(), groupOf(*v.enemy)->_parent);
                       }},
        HostileMessage{"carriedItemsAdoptEnemy", writerOf("addchild-items-adopts-enemy"),
                       [](const ClientView& v) {
                           EXPECT_NE(v.enemy->_carriedItems.get(), v.enemy->_parent);
                           EXPECT_EQ(nullptr, v.enemy->_carriedItems->_firstChild);
                       }},
        HostileMessage{
            "motionAdoptsGroup", writerOf("addchild-motion-adopts-group"),
            [](const ClientView& v) { EXPECT_NE(v.enemy->_motion, groupOf(*v.enemy)->_parent); }},
        HostileMessage{"hitCircleAdoptsGroup", writerOf("addchild-circle-adopts-group"),
                       [](const ClientView& v) {
                           const BasicLink* circle = v.enemy->_hitCircles._firstChild;
                           EXPECT_NE(circle, groupOf(*v.enemy)->_parent);
                       }},
        // What the ship holds outside the tree (its missile launcher, its
        // attachments' container, its weapon) adopting the ship: ownership
        // would run in a loop, and the ship would go twice.
        HostileMessage{
            "launcherAdoptsShip",
            [](Packet& m, const ClientView& v) {
                putCall(m, kAddChild);
                putObject(m, v.ship->_superWeapon);
                putObject(m, v.ship);
            },
            [](const ClientView& v) { EXPECT_NE(v.ship->_superWeapon.get(), v.ship->_parent); }},
        HostileMessage{
            "attachmentsAdoptShip",
            [](Packet& m, const ClientView& v) {
                putCall(m, kAddChild);
                putObject(m, v.ship->_attachments);
                putObject(m, v.ship);
            },
            [](const ClientView& v) { EXPECT_NE(v.ship->_attachments.get(), v.ship->_parent); }},
        HostileMessage{
            "weaponAdoptsShip",
            [](Packet& m, const ClientView& v) {
                putCall(m, kAddChild);
                putObject(m, v.ship->_weapon);
                putObject(m, v.ship);
            },
            [](const ClientView& v) { EXPECT_NE(v.ship->_weapon.get(), v.ship->_parent); }},
        // The done list of the enemy's motion, which the motion holds,
        // adopting the enemy's group or the enemy.
        HostileMessage{"doneListAdoptsGroup",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kAddChild);
                           putObject(m, v.enemy->_motion->_doneList);
                           putObject(m, groupOf(*v.enemy));
                       },
                       [](const ClientView& v) {
                           EXPECT_NE(v.enemy->_motion->_doneList.get(), groupOf(*v.enemy)->_parent);
                       }},
        HostileMessage{"doneListAdoptsEnemy",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kAddChild);
                           putObject(m, v.enemy->_motion->_doneList);
                           putObject(m, v.enemy);
                       },
                       [](const ClientView& v) {
                           EXPECT_NE(v.enemy->_motion->_doneList.get(), v.enemy->_parent);
                       }},
        // The done list deleted under the motion that holds it.
        HostileMessage{"doneListDeleted",
                       [](Packet& m, const ClientView& v) {
                           putCall(m, kDeleteObject);
                           putObject(m, v.root);
                           putObject(m, v.enemy->_motion->_doneList);
                       },
                       [](const ClientView& v) {
                           ASSERT_NE(nullptr, v.enemy->_motion->_doneList.get());
                           EXPECT_FALSE(v.enemy->_motion->_doneList->isDying());
                       }},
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

namespace {

// ---- a ship whose player record goes without it ---------------------------------------

// A second client joins the game; the hostile server gives the first
// client's ship to the second player's record and deletes that record, which
// takes its own ship along: the first ship is left without a player. The
// client keeps that ship idle where it is, says so once, and plays on.
TEST_F(HostileServerTest, AShipWhosePlayerRecordGoesStaysIdle) {
    startGame();
    for (int i = 0; i < 2000 && !(enemyOnClient() && shipOnClient()); ++i) frame();
    auto other = std::make_unique<MyClient>(GAME_NAME, 3.6, "Wingman", NetHost::GAME_LAN);
    attach(*other);
    other->start(addressOf(*server));
    THEROLE = nullptr;
    auto bothFlying = [&] {
        MyRootObject* root = rootOf(*client);
        if (!root || root->countPlayers() != 2) return false;
        const PlayerInfo* mine = root->findPlayerInfoByHostUID(client->hostUID);
        const PlayerInfo* theirs = root->findPlayerInfoByHostUID(other->hostUID);
        return mine && theirs && mine->ship() && theirs->ship();
    };
    for (int i = 0; i < 2000 && !bothFlying(); ++i) {
        frame();
        tickRole(*other);
    }
    ASSERT_TRUE(bothFlying());
    MyRootObject* root = rootOf(*client);
    PlayerObject* ship = root->findPlayerInfoByHostUID(client->hostUID)->ship();
    PlayerInfo* theirs = root->findPlayerInfoByHostUID(other->hostUID);
    const Vec3 where = ship->position;

    Packet message(Packet::NETWORK, 256);
    THEROLE = client.get();
    putCall(message, kSetOwner);
    putObject(message, ship);
    putObject(message, theirs);
    putCall(message, kDeleteObject);
    putObject(message, root);
    putObject(message, theirs);
    message.rewindToRead();
    client->processPacket(message);
    THEROLE = nullptr;
    ASSERT_EQ(ship, client->tryFindObject(ship->objectUID));
    ASSERT_EQ(nullptr, ship->_owner.get());
    for (int i = 0; i < 40; ++i) {
        frame();
        tickRole(*other);
    }
    THEROLE = nullptr;
    EXPECT_EQ(where.x, ship->position.x);
    EXPECT_EQ(where.y, ship->position.y);
    EXPECT_TRUE(root->hasGame());
    other.reset();
    const std::string log = logText();
    const std::string line =
        formatString("WARNING: the ship %d has no player; it stays idle.", ship->objectUID).str();
    EXPECT_NE(std::string::npos, log.find(line)) << log;
    EXPECT_EQ(log.find(line), log.rfind(line)) << "said more than once";
}

// ---- object UIDs and the state a recording holds ---------------------------------

constexpr uint32_t kRecordConstruct = 0xf61b8701u;
constexpr uint32_t kStateGoto = 0x7b13321bu;

// A server names a new player record by the UID that the client gives the
// next object it makes itself, and constructs it: the record's ship would
// take that UID as well. The client refuses the message and says why; no
// object shares a UID, and the game plays on.
TEST_F(HostileServerTest, ARecordSpawnedAtTheClientsNextUIDGetsNoShipUnderIt) {
    ASSERT_NO_FATAL_FAILURE(joinFirstWave());
    const uint32_t next = static_cast<uint32_t>(client->nextObjectUID);
    Packet message(Packet::NETWORK, 256);
    putCode(message, NetRole::SPAWNNAMED);
    RuntimeClass* record = &PlayerInfo::classInfo;
    message.doClassID(record);
    uint32_t uid = next;
    message.doUInt(uid);
    putCall(message, kRecordConstruct);
    message.doUInt(uid);
    uint32_t host = 7;
    message.doWord(host);
    int32_t number = 1;
    message.doInt(number);
    UString name("Rogue");
    message.doUString(name);
    message.rewindToRead();
    THEROLE = client.get();
    EXPECT_FALSE(client->processPacket(message));
    THEROLE = nullptr;
    for (const auto& [key, object] : client->objectMap) EXPECT_EQ(key, object->objectUID);
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_TRUE(rootOf(*client)->hasGame());
    THEROLE = nullptr;
    const std::string line =
        formatString(
            "WARNING: refused an object of class '%s' at object UID %u, which is taken "
            "or the last.",
            PlayerObject::classInfo.name.c_str(), next)
            .str();
    EXPECT_NE(std::string::npos, logText().find(line)) << line << "\n" << logText();
}

// Five starts of the fullest wave in one message of the server's make the
// client hold several thousand objects, more than one message carries (and
// fewer than the bounds on what a client holds): its recording holds them
// all and plays back.
TEST_F(HostileServerTest, AStateLargerThanAMessageIsRecordedAndPlaysBack) {
    ASSERT_NO_FATAL_FAILURE(joinFirstWave());
    GameController* controller = rootOf(*client)->gameController;
    controller->planet = 12;
    controller->waveInPlanet = 7;
    controller->wave = WaveTable::waveNumber(12, 7);
    Packet message(Packet::NETWORK, 1024);
    for (int i = 0; i < 5; ++i) {
        putCall(message, kStateGoto);
        putObject(message, controller);
        int32_t state = GameController::STATE_WAVE_START;
        message.doInt(state);
        double delay = 0.0;
        message.doHalfDouble(delay);
    }
    message.rewindToRead();
    THEROLE = client.get();
    EXPECT_TRUE(client->processPacket(message));
    const std::filesystem::path file = userDataFolder() / "waves.net";
    client->startRecording(file.c_str());
    THEROLE = nullptr;
    for (int i = 0; i < 5; ++i) frame();
    THEROLE = nullptr;
    client.reset();
    EXPECT_GT(std::filesystem::file_size(file), uintmax_t(Node::MAX_MESSAGE_BYTES));
    ASSERT_NO_FATAL_FAILURE(playBack(file));
}

// ---- parts of an object released under it ---------------------------------------------

// The ship fires a lightning beam; the hostile server releases the beam's
// children, its own visual parts on the client. The release is the server's
// to make, so the client takes it, and the beam fires on without the parts
// (before, its next tick wrote into the freed effect).
TEST_F(HostileServerTest, ABeamWhosePartsWereReleasedFiresOnWithoutThem) {
    startGame();
    for (int i = 0; i < 2000 && !(enemyOnClient() && shipOnClient()); ++i) frame();
    ASSERT_NE(nullptr, shipOnClient());
    THEROLE = server.get();
    PlayerObject* serverShip = rootOf(*server)->findPlayerInfoByHostUID(client->hostUID)->ship();
    serverShip->setWeapon(LIGHTNING_FRIER, 4);
    static_cast<WeaponBeam*>(serverShip->_weapon.get())->beamsOn();
    THEROLE = nullptr;
    for (int i = 0; i < 5; ++i) frame();
    BulletBeam* beam = nullptr;
    for (BasicLink* node = shipOnClient()->_weapon->_firstChild; node && !beam; node = node->_next)
        beam = dynamic_cast<BulletBeam*>(node);
    ASSERT_NE(nullptr, beam);
    ASSERT_NE(nullptr, beam->_beamEffect.get());
    ASSERT_TRUE(beam->_bFiring);

    Packet message(Packet::NETWORK, 256);
    THEROLE = client.get();
    putCall(message, kReleaseChildren);
    putObject(message, beam);
    message.rewindToRead();
    EXPECT_TRUE(client->processPacket(message));
    THEROLE = nullptr;
    EXPECT_EQ(nullptr, beam->_firstChild);
    EXPECT_EQ(nullptr, beam->_beamEffect.get());
    EXPECT_EQ(nullptr, beam->_muzzleFlare.get());
    EXPECT_EQ(nullptr, beam->_impactFlare.get());
    const int uid = beam->objectUID;
    for (int i = 0; i < 20; ++i) {
        frame();
        THEROLE = client.get();
        client->draw();
        THEROLE = nullptr;
    }
    EXPECT_EQ(beam, client->tryFindObject(uid));
    EXPECT_TRUE(beam->_bFiring);
}

// ---- a pause menu whose children go ----------------------------------------------

// The player pauses; the hostile server releases the children of the pause
// menu that the client shows, its panel and both buttons. The menu still
// ticks and draws, and Escape, once the menu is old enough, closes it on
// both peers; no button that is gone is read.
TEST_F(HostileServerTest, APauseMenuWhoseChildrenGoTicksDrawsAndClosesOnEscape) {
    startGame();
    for (int i = 0; i < 2000 && !(enemyOnClient() && shipOnClient()); ++i) frame();
    ASSERT_NE(nullptr, enemyOnClient()) << "the story is over, the first wave flies";
    THEROLE = client.get();
    rootOf(*client)->findLocalPlayerInfo()->_pendingKey = MyRootObject::KEY_ESCAPE;
    THEROLE = nullptr;
    auto menuOf = [](const NetRole& role) {
        return dynamic_cast<OverlayPauseMenu*>(rootOf(role)->contextOverlay.get());
    };
    for (int i = 0; i < 20 && !menuOf(*client); ++i) frame();
    OverlayPauseMenu* menu = menuOf(*client);
    ASSERT_NE(nullptr, menu);
    ASSERT_NE(nullptr, menuOf(*server));

    Packet message(Packet::NETWORK, 256);
    THEROLE = client.get();
    putCall(message, kReleaseChildren);
    putObject(message, menu);
    message.rewindToRead();
    client->processPacket(message);
    THEROLE = nullptr;
    ASSERT_EQ(menu, menuOf(*client));
    EXPECT_EQ(0, menu->countChildren());

    const auto frameDrawn = [&] {
        frame();
        THEROLE = client.get();
        client->draw();
        THEROLE = nullptr;
    };
    for (int i = 0; i < 20; ++i) frameDrawn();
    EXPECT_EQ(menu, menuOf(*client)) << "nothing pressed, the menu stays";
    input()._keys[DIK_ESCAPE] = 1;
    frameDrawn();
    input()._prevKeys[DIK_ESCAPE] = 1;
    input()._keys[DIK_ESCAPE] = 0;
    for (int i = 0; i < 5; ++i) frameDrawn();
    EXPECT_EQ(nullptr, menuOf(*client));
    EXPECT_EQ(nullptr, menuOf(*server));
}

// ---- recordings of a hostile server ----------------------------------------------

class HostileRecordingTest : public HostileServerTest,
                             public testing::WithParamInterface<Recording> {
protected:
    // The state of the fuzz target that plays a hostile server: a joined
    // game some frames on.
    void reachFuzzTargetState() {
        startGame();
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        ASSERT_TRUE(joined());
        for (int i = 0; i < kFramesBefore; ++i) frame();
    }

    bool joined() const {
        return server->getNodeCount() == 1 && !client->bFirstPacketPending && rootOf(*client) &&
               rootOf(*client)->countPlayers() == 1;
    }

    static size_t countOf(const std::string& text, const std::string& line) {
        size_t count = 0;
        for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
            ++count;
        return count;
    }
};

// A client records its game when its server turns hostile, as the fuzz
// build's zrk_hostile_inputs does for the saved recordings and seeds: it
// refuses the message when it arrives and again when the recording plays
// back, the playback runs to its end, and nothing else is dropped.
TEST_P(HostileRecordingTest, IsRefusedWhenItArrivesAndWhenItPlaysBack) {
    ASSERT_NO_FATAL_FAILURE(reachFuzzTargetState());
    const ClientView view = viewOf(*client);
    ASSERT_NE(nullptr, view.ship);
    ASSERT_NE(nullptr, view.enemy);
    const std::filesystem::path file = userDataFolder() / "hostile.net";
    client->startRecording(file.c_str());

    Packet message(Packet::NETWORK, 256);
    THEROLE = client.get();
    GetParam().write(message, view);
    message.time = JexNetwork::now();
    message.rewindToRead();
    EXPECT_FALSE(client->processPacket(message));
    THEROLE = nullptr;
    for (int i = 0; i < kFramesAfter; ++i) frame();
    THEROLE = nullptr;
    client.reset();

    ASSERT_NO_FATAL_FAILURE(playBack(file));
    const std::string log = logText();
    EXPECT_EQ(2u, countOf(log, GetParam().refusal)) << log;
    EXPECT_EQ(0u, countOf(log, "Dropped a malformed message.")) << log;
}

INSTANTIATE_TEST_SUITE_P(Recordings, HostileRecordingTest, testing::ValuesIn(recordings()),
                         [](const testing::TestParamInfo<Recording>& info) {
                             std::string name;
                             for (const char* c = info.param.name; *c; ++c)
                                 if (*c != '-') name += *c;
                             return name;
                         });

}  // namespace
