#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "SessionScreens.h"
#include "core/CrashFiles.h"
#include "core/GameInfo.h"
#include "players/PlayerObject.h"
#include "support/CampaignResources.h"

namespace {

using State = ContextNetManager::State;

// A solo game on the session screen with a scripted player, the recording
// of the last game it leaves, and that recording played back.
class LastGameRecordingTest : public SessionScreens {
protected:
    void addGameResources() override { campaign = std::make_unique<CampaignResources>(*textures); }

    void TearDown() override {
        players.clear();
        THEROLE = nullptr;
        campaign.reset();
        SessionScreens::TearDown();
    }

    // What the recorded client and its playback must agree on.
    struct Outcome {
        MapView objects;
        int wave = -1;
        int score = -1;
        int state = -1;

        bool operator==(const Outcome& o) const {
            return objects == o.objects && wave == o.wave && score == o.score && state == o.state;
        }
    };

    static Outcome outcomeOf(const NetRole& role) {
        Outcome outcome;
        outcome.objects = viewOf(role);
        MyRootObject* root = rootOf(role);
        if (!root) return outcome;
        outcome.wave = root->gameController->wave;
        outcome.state = root->gameController->state;
        const PlayerInfo* player = root->findPlayerInfoByHostUID(role.hostUID);
        outcome.score = player ? player->_score.get() : -1;
        return outcome;
    }

    // One frame of the screens; the player's ship on the server hits every
    // enemy in play hard, and the story's scenes end at once.
    void playFrame(ContextNetManager& screen) {
        if (screen.client) finishStoryScenes(*screen.client);
        MyRootObject* root = screen.server ? rootOf(*screen.server) : nullptr;
        PlayerInfo* player =
            root ? static_cast<PlayerInfo*>(root->playerInfoList->_firstChild) : nullptr;
        if (player && player->ship()) {
            as(screen.server.get(),
               [&] { root->gameController->damageAllEnemies(player->ship(), 1000000, 1, Vec3()); });
        }
        step();
    }

    static std::string recordingPath() { return getRecordingFilePath().str(); }

    std::unique_ptr<CampaignResources> campaign;
};

// The solo game records what its client executes from its connection on; the
// recording replaces the one before only when the game ends, and a client
// that plays it back reaches the same wave, score and objects.
TEST_F(LastGameRecordingTest, ASoloGameIsRecordedAndPlaysBackToTheSameEnd) {
    writeFile(recordingPath(), "the game before");
    ContextNetManager* solo = open(NetHost::GAME_SOLO);
    ASSERT_TRUE(stepUntil([&] { return solo->state == State::STATE_PLAYING; }, 100));
    ASSERT_NE(nullptr, solo->client->netRecorder);
    for (int i = 0; i < 6000; ++i) {
        const GameController* controller = rootOf(*solo->server)->gameController;
        if (controller->wave >= 2 && controller->state == GameController::STATE_WAVE_RUNNING) break;
        playFrame(*solo);
    }
    const Outcome recorded = outcomeOf(*solo->client);
    ASSERT_GE(recorded.wave, 2);
    ASSERT_GT(recorded.score, 0);
    EXPECT_EQ("the game before", readFile(recordingPath()));

    // The player quits: the session ends with the recording in place.
    solo->client->quitReason = NetRole::QUIT_USER;
    solo->setState(State::STATE_STOPPED, 0.0);
    EXPECT_EQ(nullptr, solo->client);
    const std::string file = readFile(recordingPath());
    ASSERT_GT(file.size(), 52u);
    EXPECT_EQ(GAME_NAME, file.substr(0, sizeof(GAME_NAME) - 1));

    MyClient viewer(GAME_NAME, 3.6, "Viewer", NetHost::GAME_PLAYBACK);
    viewer.startPlayback(getRecordingFilePath());
    THEROLE = nullptr;
    for (int i = 0; i < 20000 && viewer.quitReason == NetRole::QUIT_NONE; ++i) {
        advanceClock();
        finishStoryScenes(viewer);
        viewer.tick(time, FRAME);
    }
    EXPECT_EQ(NetRole::QUIT_PLAYBACK_FINISHED, viewer.quitReason);
    EXPECT_EQ(recorded.wave, outcomeOf(viewer).wave);
    EXPECT_EQ(recorded.score, outcomeOf(viewer).score);
    EXPECT_TRUE(recorded == outcomeOf(viewer));

    // The playback session shows the game until the recording ends; the
    // game and its playback log the same end.
    ContextNetManager* playback = open(NetHost::GAME_PLAYBACK);
    EXPECT_EQ(State::STATE_PLAYING, playback->state);
    ASSERT_TRUE(stepUntil([&] { return playback->state == State::STATE_STOPPED; }, 20000));
    EXPECT_TRUE(hasStatus(*playback, "Playback finished."));
    const std::string ending =
        formatString("onStopped(): The game ended in wave %d with score %d: ", recorded.wave,
                     recorded.score)
            .str();
    const std::string log = logText();
    EXPECT_NE(std::string::npos, log.find(ending + "User requested exit.\n")) << log;
    EXPECT_NE(std::string::npos, log.find(ending + "Playback finished.\n")) << log;
    // The playback leaves the recording as it was.
    EXPECT_EQ(file, readFile(recordingPath()));
}

}  // namespace
