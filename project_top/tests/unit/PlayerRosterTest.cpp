/*
 * Checks how a server's root hands out player numbers as hosts join and leave, and which saved
 * game a starting session picks up. The roster tests run on one LAN server and drive joins and
 * leaves by hand, then read the outcome from the root, the node list and the log. The checkpoint
 * tests write their saves into the current profile first, because the server looks for them as it
 * starts.
 */
#include <gtest/gtest.h>

#include <string>

#include "campaign/GameController.h"
#include "support/GameSession.h"

namespace {

// The server's root hears of hosts that come and go; the hosts are nodes
// made by hand, so that no client is needed.
class PlayerRosterTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        startServer(NetHost::GAME_LAN, 8);
        root = rootOf(*server);
    }

    // The node goes into the server's list before the root hears of it. A refused host does not
    // stay in that list, so its returned pointer must not be used afterwards.
    Node* connect(const char* name) {
        auto* node = new Node(server.get());
        node->name = name;
        server->nodes.addLast(node);
        as(server.get(), [&] { root->server_playerConnected(node); });
        return node;
    }

    void disconnect(Node* node) {
        as(server.get(), [&] { server->dropNode(node, true); });
    }

    // Gives -1 for a host without a player entry, which no seated player can have since numbers
    // start at 0.
    int numberOf(const Node* node) const {
        const PlayerInfo* player = root->findPlayerInfoByHostUID(node->nodeUID);
        return player ? player->_playerID : -1;
    }

    MyRootObject* root = nullptr;
};

// Ann holds 0 and Bob 1. Ann's leaving frees 0, so Cid takes 0, and Dee gets 2 because Bob still
// holds 1.
TEST_F(PlayerRosterTest, ALeaversNumberGoesToTheNextToJoin) {
    Node* first = connect("Ann");
    Node* second = connect("Bob");
    EXPECT_EQ(0, numberOf(first));
    EXPECT_EQ(1, numberOf(second));
    disconnect(first);
    EXPECT_EQ(1, root->countPlayers());
    Node* third = connect("Cid");
    Node* fourth = connect("Dee");
    EXPECT_EQ(0, numberOf(third));
    EXPECT_EQ(2, numberOf(fourth));
    EXPECT_EQ("Cid", root->findPlayerInfoByHostUID(third->nodeUID)->_playerName.str());
}

TEST_F(PlayerRosterTest, AHostBeyondTheFourthPlayerIsTurnedAway) {
    for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) connect(name);
    connect("Eve");
    EXPECT_EQ(4, root->countPlayers());
    EXPECT_EQ(4, server->getNodeCount());
    EXPECT_EQ(-1, root->getAvailablePlayerID());
    EXPECT_NE(std::string::npos, logText().find("No player number left for 'Eve'"));
}

TEST_F(PlayerRosterTest, AJoinReseedsTheSharedGeneratorAndALeaveDoesNot) {
    // Copies of the generator's state, so later changes on the server do not touch them.
    const NetRandom before = server->netRandom;
    Node* node = connect("Ann");
    const NetRandom afterJoin = server->netRandom;
    EXPECT_FALSE(before == afterJoin);
    disconnect(node);
    EXPECT_TRUE(afterJoin == server->netRandom);
}

TEST_F(PlayerRosterTest, ARandomPlayerIsALivePlayer) {
    connect("Ann");
    Node* leaver = connect("Bob");
    // Read before the leave, since the node must not be touched once it is dropped.
    const uint32_t leaverUID = leaver->nodeUID;
    connect("Cid");
    disconnect(leaver);
    as(server.get(), [&] {
        // The pick is random, so a single draw could miss a stale entry by luck; twenty make that
        // unlikely.
        for (int i = 0; i < 20; ++i) {
            const PlayerInfo* player = root->findRandomPlayerInfo_local();
            ASSERT_NE(nullptr, player);
            EXPECT_NE(leaverUID, player->_ownerHostUID);
        }
    });
}

// Which saved game a session looks for: only a solo game does, and the wave
// checkpoint comes before the planet checkpoint.
struct CheckpointCase {
    const char* name;
    int gameType;
    // bWave and bPlanet say which saves are written beforehand; the two Loaded flags say which of
    // them the root must hold afterwards.
    bool bWave;
    bool bPlanet;
    bool bWaveLoaded;
    bool bPlanetLoaded;
    // Null when no restore may happen; the log must then lack the "Found savegame type" line too.
    const char* restoreLine;
};

class SavedGameTest : public GameSession, public testing::WithParamInterface<CheckpointCase> {};

TEST_P(SavedGameTest, OnlyASoloGameLoadsOneCheckpoint) {
    const CheckpointCase& c = GetParam();
    Profile& profile = global->_profiles.getCurrent();
    // Slot 0 is the wave checkpoint and slot 1 the planet checkpoint. They get waves 10 and 11, so
    // the two saves differ.
    for (int slot : {0, 1}) {
        if (!(slot == 0 ? c.bWave : c.bPlanet)) continue;
        Packet saved(0, -1);
        GameController source;
        source.wave = 10 + slot;
        source.serializeSavegame(slot, saved);
        ASSERT_TRUE(profile.writeSavegame(slot, saved));
    }
    startServer(c.gameType);
    const MyRootObject* root = rootOf(*server);
    EXPECT_EQ(c.bWaveLoaded, root->waveSavegame != nullptr);
    EXPECT_EQ(c.bPlanetLoaded, root->planetSavegame != nullptr);
    const std::string log = logText();
    EXPECT_EQ(c.restoreLine != nullptr, log.find("Found savegame type") != std::string::npos);
    if (c.restoreLine) {
        EXPECT_NE(std::string::npos, log.find(c.restoreLine));
    }
}

// The last two cases do have saves on disk, which shows that the game type alone keeps them from
// loading. The lambda's names become part of the test names, so they must be unique and
// alphanumeric.
INSTANTIATE_TEST_SUITE_P(
    Sessions, SavedGameTest,
    testing::Values(CheckpointCase{"soloBoth", NetHost::GAME_SOLO, true, true, true, false,
                                   "Restored wave progress..."},
                    CheckpointCase{"soloPlanet", NetHost::GAME_SOLO, false, true, false, true,
                                   "Starting from planet checkpoint..."},
                    CheckpointCase{"soloNone", NetHost::GAME_SOLO, false, false, false, false,
                                   nullptr},
                    CheckpointCase{"lan", NetHost::GAME_LAN, true, true, false, false, nullptr},
                    CheckpointCase{"twoPlayers", NetHost::GAME_TWO_PLAYERS, true, false, false,
                                   false, nullptr}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
