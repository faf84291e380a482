#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "campaign/GameController.h"
#include "input/KeyIndex.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/GameSession.h"
#include "widgets/MessageLog.h"

namespace {

// Two players on one computer: Ann, the first local player, flies with the
// mouse and the arrow keys; Bob, the second, with keys bound to the
// joystick. Every role of the process reads the same input.
class PlayerFlightTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        global->_settings.key(0, ACTION_RIGHT) = DIK_RIGHT;
        global->_settings.key(1, ACTION_UP) = DIK_JOYUP;
        startServer(NetHost::GAME_TWO_PLAYERS);
        ann = addClient("Ann", NetHost::GAME_TWO_PLAYERS);
        bob = addClient("Bob", NetHost::GAME_TWO_PLAYERS);
        bob->localPlayerIndex = 1;
        ASSERT_TRUE(joinAll());
        annShip = shipOf(ann);
        bobShip = shipOf(bob);
        // Past the spawn: the ships stand at their spawn height.
        frames(60);
    }

    PlayerObject* shipOf(const MyClient* client) const {
        return rootOf(*server)->findPlayerInfoByHostUID(client->hostUID)->ship();
    }

    // The ship's reference position as the server, Ann and Bob see it.
    std::vector<Vec3> views(const PlayerObject* ship) const {
        std::vector<Vec3> seen{ship->_refPosition};
        for (const auto& client : clients)
            seen.push_back(mirror<PlayerObject>(*client, ship)->_refPosition);
        return seen;
    }

    void expectEverywhereAt(const PlayerObject* ship, float x, float y) {
        for (const Vec3& seen : views(ship)) {
            EXPECT_NEAR(x, seen.x, 0.5f);
            EXPECT_NEAR(y, seen.y, 0.5f);
        }
    }

    void hold(int key, int count) {
        input()._keys[key] = 1;
        frames(count);
        input()._keys[key] = 0;
    }

    MyClient* ann = nullptr;
    MyClient* bob = nullptr;
    PlayerObject* annShip = nullptr;
    PlayerObject* bobShip = nullptr;
};

// Each player's input moves that player's ship on the server, and every
// client ends up showing it where the server has it.
TEST_F(PlayerFlightTest, InputMovesTheOwnersShipTheSameWayEverywhere) {
    const Vec3 annStart = annShip->_refPosition;
    const Vec3 bobStart = bobShip->_refPosition;
    expectEverywhereAt(annShip, annStart.x, annStart.y);

    hold(DIK_RIGHT, 10);
    input()._mouseDelta = Vec3(0.0f, 30.0f, 0.0f);
    frame();
    input()._mouseDelta = Vec3();
    hold(DIK_JOYUP, 10);
    frames(40);

    const Vec3 annEnd = annShip->_refPosition;
    EXPECT_GT(annEnd.x, annStart.x + 50.0f);
    EXPECT_NEAR(annStart.y + 30.0f, annEnd.y, 0.5f);
    expectEverywhereAt(annShip, annEnd.x, annEnd.y);

    const Vec3 bobEnd = bobShip->_refPosition;
    EXPECT_FLOAT_EQ(bobStart.x, bobEnd.x);
    EXPECT_GT(bobEnd.y, bobStart.y + 50.0f);
    expectEverywhereAt(bobShip, bobEnd.x, bobEnd.y);
}

// The play bounds hold on the server and on the owning client.
TEST_F(PlayerFlightTest, TheShipStaysWithinThePlayField) {
    input()._mouseDelta = Vec3(5000.0f, 5000.0f, 0.0f);
    frame();
    input()._mouseDelta = Vec3();
    frames(40);
    expectEverywhereAt(annShip, 380.0f, 240.0f);
}

// Bob's client sends input for Ann's record: the server keeps Ann's ship
// where it was.
TEST_F(PlayerFlightTest, ForgedInputForAnotherPlayerChangesNothing) {
    const Vec3 start = annShip->_refPosition;
    for (int i = 0; i < 5; ++i) {
        as(bob, [&] {
            PlayerInfo* annRecord = mirror<PlayerInfo>(*bob, annShip->_owner.get());
            annRecord->setInput(Vec3(), Vec3(100.0f, 0.0f, 0.0f), true, false, 0, 0, false);
        });
        frame();
    }
    frames(10);
    EXPECT_FLOAT_EQ(start.x, annShip->_refPosition.x);
    EXPECT_FALSE(annShip->_owner.get()->bFire);
    EXPECT_EQ(2, server->getNodeCount());
}

// The owner's chat line reaches every log and shows over the ship on every
// client; a line forged for another player's record does neither.
TEST_F(PlayerFlightTest, ChatFromTheOwnerReachesEveryClientAndTheShip) {
    PlayerInfo* annRecord = annShip->_owner.get();
    as(ann, [&] { mirror<PlayerInfo>(*ann, annRecord)->sendChatMessage("over here"); });
    as(bob, [&] { mirror<PlayerInfo>(*bob, annRecord)->sendChatMessage("forged"); });
    frames(3);
    for (MyClient* client : {ann, bob}) {
        const auto& lines = client->messageLog.get()->_lines;
        EXPECT_NE(lines.end(), std::find_if(lines.begin(), lines.end(), [](const UString& line) {
                      return line.str() == "Ann: over here";
                  }));
        EXPECT_EQ(lines.end(), std::find_if(lines.begin(), lines.end(), [](const UString& line) {
                      return line.str().find("forged") != std::string::npos;
                  }));
        const SpeechBubble& bubble = mirror<PlayerObject>(*client, annShip)->_speechBubble;
        ASSERT_EQ(1u, bubble._lines.size());
        EXPECT_EQ("over here", bubble._lines[0].str());
    }
    EXPECT_TRUE(annShip->_speechBubble._lines.empty());
}

// A player who joins later receives every ship with its weapon, its
// attachments and its place.
TEST_F(PlayerFlightTest, ALateJoinerReceivesTheShipsAsTheyAre) {
    as(server.get(), [&] { annShip->setWeapon(3, 12); });
    input()._mouseDelta = Vec3(40.0f, 0.0f, 0.0f);
    frame();
    input()._mouseDelta = Vec3();
    frames(20);
    MyClient* cid = addClient("Cid", NetHost::GAME_TWO_PLAYERS);
    ASSERT_TRUE(joinAll());
    frames(5);
    expectEveryPeerAgrees();
    const auto* copy = mirror<PlayerObject>(*cid, annShip);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(copy, mirror<PlayerInfo>(*cid, annShip->_owner.get())->ship());
    EXPECT_EQ(12, copy->weapon()->_powerLevel);
    EXPECT_EQ(mirror<JexBase>(*cid, annShip->_attachments.get()), copy->_attachments.get());
    EXPECT_EQ(annShip->state, copy->state);
    EXPECT_NEAR(annShip->_refPosition.x, copy->_refPosition.x, 0.5f);
}

// A player out of lives in a game of several players waits as a zombie and
// plays along again with a fire press while a wave runs.
TEST_F(PlayerFlightTest, AZombieRespawnsOnAFirePressWhileAWaveRuns) {
    holdCampaign();
    PlayerInfo* annRecord = annShip->_owner.get();
    as(server.get(), [&] {
        annRecord->setLives(1);
        annShip->gotoState(PlayerObject::SHIP_KILLED, 0.0);
    });
    frames(25);
    EXPECT_TRUE(annRecord->_bOutOfLives);
    EXPECT_EQ(PlayerObject::SHIP_ZOMBIE, annShip->state);
    EXPECT_EQ(PlayerObject::SHIP_ZOMBIE, mirror<PlayerObject>(*ann, annShip)->state);
    // The controller is held in the given state while the button goes down
    // and up again; something in the wave keeps it from being cleared.
    GameController* controller = rootOf(*server)->gameController;
    controller->waveLayer->addLast(new JexBase);
    auto pressFire = [&](int controllerState) {
        for (int i = 0; i < 6; ++i) {
            controller->state = controllerState;
            input()._mouseButtons[0] = i < 3;
            frame();
        }
    };
    pressFire(GameController::STATE_IDLE);
    EXPECT_EQ(PlayerObject::SHIP_ZOMBIE, annShip->state);
    pressFire(GameController::STATE_WAVE_RUNNING);
    EXPECT_NE(PlayerObject::SHIP_ZOMBIE, annShip->state);
    EXPECT_EQ(0, annRecord->_lives.get());
}

}  // namespace
