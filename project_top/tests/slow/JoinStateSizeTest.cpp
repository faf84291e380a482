#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "net/Node.h"
#include "net/PeerBounds.h"
#include "support/FourPlayerGame.h"

namespace {

using namespace fourplayer;

// Frames of fire after the wave has let its enemies in.
constexpr int kFightFrames = 250;
// The state is measured every few frames.
constexpr int kMeasureEvery = 5;

struct Largest {
    int bytes = 0;
    int objects = 0;
    int effects = 0;
    // The largest message of commands the server sent in the fight.
    int commandBytes = 0;

    void take(FourPlayerGame& game) {
        const int now = game.joinStateBytes();
        if (now <= bytes) return;
        bytes = now;
        objects = game.objects();
        effects = game.effectsAlive();
    }
};

// The largest state that a player joining the fight would receive: four
// players fly it, firing all the way, with missiles and pickups where the
// fight has them, every enemy, shot and pickup in play and every effect alive.
Largest largestJoinState(const Fight& fight, bool bKeepEnemies) {
    FourPlayerGame game;
    Largest largest;
    EXPECT_TRUE(game.start()) << "the four players did not come into play";
    game.startFight(fight);
    for (int i = 0; i < kWarmUpFrames; ++i) {
        game.untimedStep();
        if (i % kMeasureEvery == 0) largest.take(game);
    }
    if (bKeepEnemies) game.keepEnemiesAlive();
    game.holdFire(true);
    for (int i = 0; i < kFightFrames; ++i) {
        game.untimedStep();
        game.tend();
        if (i % kMeasureEvery == 0) largest.take(game);
    }
    game.holdFire(false);
    largest.commandBytes = game.largestCommandMessage();
    EXPECT_EQ(kPlayers, game.clientsKept()) << "no player was dropped";
    game.stop();
    return largest;
}

// A joining player receives the whole game in one message. The fullest wave
// of the campaign and its heaviest boss fight, flown by four players, stay
// well inside it, so that no player of the campaign is ever turned away for
// the size of the game. What the server sends its clients at each network
// tick stays inside the room of its packet that it keeps for its own play,
// whatever its clients' messages make it send besides.
TEST(JoinStateSizeTest, TheHeaviestFightsFitOneMessage) {
    struct Case {
        const char* name;
        Fight fight;
        bool bKeepEnemies;
    };
    for (const Case& c : {Case{"fullest wave", kFullestWave, false},
                          Case{"heaviest boss fight", kHeaviestBossFight, true}}) {
        const Largest largest = largestJoinState(c.fight, c.bKeepEnemies);
        std::printf(
            "%s: largest join state %d bytes (%d objects, %d effects alive), largest command "
            "message %d bytes\n",
            c.name, largest.bytes, largest.objects, largest.effects, largest.commandBytes);
        RecordProperty(std::string(c.name) + " bytes", largest.bytes);
        RecordProperty(std::string(c.name) + " command bytes", largest.commandBytes);
        EXPECT_GT(largest.objects, 0) << c.name;
        EXPECT_LT(largest.bytes, Node::MAX_MESSAGE_BYTES) << c.name;
        EXPECT_GT(largest.commandBytes, 0) << c.name;
        EXPECT_LT(largest.commandBytes, PeerBounds::LEAST_ROOM_FOR_OWN_WRITES) << c.name;
    }
}

}  // namespace
