#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <typeinfo>
#include <vector>

#include "core/HeldCost.h"
#include "cutscenes/OverlayStack.h"
#include "cutscenes/StorySceneList.h"
#include "enemies/Enemy.h"
#include "net/PeerBounds.h"
#include "players/PlayerObject.h"
#include "players/ShipAttachment.h"
#include "support/CampaignResources.h"
#include "support/GameSession.h"
#include "support/MeasuredRole.h"
#include "support/ScriptedPilot.h"
#include "support/TreeDepth.h"

namespace {

using GC = GameController;

// What one peer shows of the game at a moment: every game object's kind,
// place and health by UID, the player's counters and the campaign's place.
struct PeerPicture {
    struct Body {
        std::string kind;
        Vec3 position;
        int health = 0;
    };
    std::map<int, Body> bodies;
    int score = 0;
    int lives = 0;
    int state = 0;
    int wave = 0;
    int planet = 0;
    int waveInPlanet = 0;
    int overlayType = 0;
};

// The solo campaign from the opening story to the ending, with the server
// and its client in one process and a scripted pilot at the client's mouse.
class CampaignWalkTest : public GameSession {
protected:
    void SetUp() override {
        GameSession::SetUp();
        campaignResources = std::make_unique<CampaignResources>(*textures);
        // The story scenes are built and shown; the pilot clicks them away.
        bPlayStory = true;
        measured = &startServer<MeasuredServer>(NetHost::GAME_SOLO);
        client = addClient("Ann", NetHost::GAME_SOLO);
        ASSERT_TRUE(joinAll());
        pilot = std::make_unique<ScriptedPilot>(*client, input(), FRAME);
    }

    void TearDown() override {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        campaignResources.reset();
        GameSession::TearDown();
    }

    static GC* controllerOf(const NetRole& role) { return rootOf(role)->gameController; }

    static PlayerInfo* playerOf(const NetRole& role) {
        return static_cast<PlayerInfo*>(rootOf(role)->playerInfoList->_firstChild);
    }

    static const OverlayStack* storyOf(const NetRole& role) {
        return dynamic_cast<const OverlayStack*>(rootOf(role)->contextOverlay.get());
    }

    static PeerPicture pictureOf(const NetRole& role) {
        PeerPicture picture;
        for (const auto& [uid, object] : role.objectMap) {
            const auto* body = dynamic_cast<const GameObject*>(object);
            // An attachment is placed at its ship where it is drawn, on the
            // clients alone; its place means nothing on the server.
            if (!body || dynamic_cast<const ShipAttachment*>(body)) continue;
            const auto* enemy = dynamic_cast<const Enemy*>(body);
            picture.bodies[uid] = {typeid(*body).name(), body->position,
                                   enemy ? enemy->_health : 0};
        }
        const PlayerInfo* player = playerOf(role);
        picture.score = player->_score.get();
        picture.lives = player->_lives.get();
        const GC* c = controllerOf(role);
        picture.state = c->state;
        picture.wave = c->wave;
        picture.planet = c->planet;
        picture.waveInPlanet = c->waveInPlanet;
        const OverlayStack* story = storyOf(role);
        picture.overlayType = story ? story->_type : 0;
        return picture;
    }

    // Where each game object stands on the server now.
    void rememberServerPlaces() {
        lastServerPlaces.clear();
        for (const auto& [uid, object] : server->objectMap) {
            if (const auto* body = dynamic_cast<const GameObject*>(object))
                lastServerPlaces[uid] = body->position;
        }
    }

    // How far a client's copy may stand from the server's: a shot that the
    // server makes in the middle of its frame moves on the client in that
    // frame already, so a moving object may be one frame's way apart.
    float placeTolerance(int uid, const Vec3& now) const {
        auto before = lastServerPlaces.find(uid);
        if (before == lastServerPlaces.end()) return kPlaceTolerance;
        const float dx = now.x - before->second.x;
        const float dy = now.y - before->second.y;
        return kPlaceTolerance + std::sqrt(dx * dx + dy * dy);
    }

    // The trees hold the same objects under the same parents, every game
    // object stands in the same place with the same health, and the
    // counters, the campaign's place and the story shown are the same.
    void expectRolesIdentical() {
        expectEveryPeerAgrees();
        const PeerPicture onServer = pictureOf(*server);
        const PeerPicture onClient = pictureOf(*client);
        EXPECT_EQ(onServer.score, onClient.score);
        EXPECT_EQ(onServer.lives, onClient.lives);
        EXPECT_EQ(onServer.state, onClient.state);
        EXPECT_EQ(onServer.wave, onClient.wave);
        EXPECT_EQ(onServer.planet, onClient.planet);
        EXPECT_EQ(onServer.waveInPlanet, onClient.waveInPlanet);
        EXPECT_EQ(onServer.overlayType, onClient.overlayType);
        ASSERT_EQ(onServer.bodies.size(), onClient.bodies.size());
        for (const auto& [uid, body] : onServer.bodies) {
            const PeerPicture::Body& copy = onClient.bodies.at(uid);
            EXPECT_EQ(body.kind, copy.kind) << uid;
            const float tolerance = placeTolerance(uid, body.position);
            EXPECT_NEAR(body.position.x, copy.position.x, tolerance) << body.kind;
            EXPECT_NEAR(body.position.y, copy.position.y, tolerance) << body.kind;
            EXPECT_EQ(body.health, copy.health) << body.kind;
        }
    }

    // One frame of the pilot's hands and of the game.
    void step() {
        pilot->act();
        frame();
        countDeaths();
        keepPlayerInTheGame();
    }

    void countDeaths() {
        const int state = playerOf(*server)->ship()->state;
        if (state == PlayerObject::SHIP_KILLED && lastShipState != PlayerObject::SHIP_KILLED)
            ++livesLost;
        lastShipState = state;
    }

    // The pilot dodges, but not as well as it shoots: when its last life is
    // at stake, the server hands it more, as an extra life would. The help
    // is counted and reported with the test's result.
    void keepPlayerInTheGame() {
        PlayerInfo* record = playerOf(*server);
        if (record->_lives.get() > 1 || record->_bOutOfLives) return;
        as(server.get(), [&] { record->setLives(kTopUpLives); });
        livesGiven += kTopUpLives - 1;
    }

    // Frames until the server counts the wave as cleared; false when it did
    // not end in time.
    bool playWave() {
        const GC* c = controllerOf(*server);
        for (int i = 0; i < kWaveFrameLimit; ++i) {
            if (c->state != GC::STATE_WAVE_START && c->state != GC::STATE_WAVE_HINT &&
                c->state != GC::STATE_WAVE_RUNNING) {
                return true;
            }
            step();
            ++framesInWaves;
        }
        return false;
    }

    // The enemies still in play on the server, for a wave that does not end.
    std::string leftInWave() const {
        std::string left;
        for (const auto& [uid, object] : server->objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (!enemy || enemy->bDead) continue;
            left += formatString(" %s#%d at (%.0f, %.0f) health %d%s", typeid(*enemy).name(), uid,
                                 enemy->position.x, enemy->position.y, int(enemy->_health),
                                 enemy->_bDormant ? " dormant" : "")
                        .str();
        }
        return left;
    }

    static constexpr float kPlaceTolerance = 1.0f;
    static constexpr int kTopUpLives = 3;
    // Three hours of play: the longest waves take the pilot well under one.
    static constexpr int kWaveFrameLimit = int(3 * 3600 / FRAME);
    static constexpr int kFrameLimit = 20 * kWaveFrameLimit;

    std::unique_ptr<CampaignResources> campaignResources;
    const MeasuredServer* measured = nullptr;
    MyClient* client = nullptr;
    std::unique_ptr<ScriptedPilot> pilot;
    std::map<int, Vec3> lastServerPlaces;
    int lastShipState = 0;
    int livesLost = 0;
    int livesGiven = 0;
    int framesInWaves = 0;
};

// Every wave is flown and cleared by the controller's own rules, every story
// is shown and clicked away, and the ending is reached with the game's won
// state, its high score and its earned feature; at each wave's start and at
// the end the two roles hold the same game.
TEST_F(CampaignWalkTest, AScriptedPlayerFliesEveryWaveToTheEnding) {
    const GC* onServer = controllerOf(*server);
    const GC* onClient = controllerOf(*client);
    std::set<int> storiesSeen;
    std::vector<int> wavesFlown;
    // What the depth bound and the bounds on what a client holds are set
    // above (PeerBounds), looked at every few frames.
    int deepest = 0;
    int deepestWave = 0;
    int64_t heldObjects = 0;
    int64_t heldBytes = 0;
    for (int i = 0; i < kFrameLimit && onServer->state != GC::STATE_END; ++i) {
        if (i % 8 == 0) {
            const int depth = deepestOf(*client);
            if (depth > deepest) deepestWave = onServer->wave;
            deepest = std::max(deepest, depth);
            heldObjects = std::max(heldObjects, client->heldCost()->objects);
            heldBytes = std::max(heldBytes, client->heldCost()->bytes);
        }
        if (const OverlayStack* story = storyOf(*client)) storiesSeen.insert(story->_type);
        ASSERT_NE(GC::STATE_GAME_OVER, onServer->state) << "at wave " << onServer->wave;
        const bool bNewWave = onServer->state == GC::STATE_WAVE_START &&
                              onClient->state == GC::STATE_WAVE_START &&
                              (wavesFlown.empty() || wavesFlown.back() != onServer->wave);
        if (!bNewWave) {
            rememberServerPlaces();
            step();
            continue;
        }
        SCOPED_TRACE("wave " + std::to_string(onServer->wave));
        expectRolesIdentical();
        ASSERT_FALSE(HasFailure());
        wavesFlown.push_back(onServer->wave);
        ASSERT_TRUE(playWave()) << "left:" << leftInWave();
    }
    ASSERT_EQ(GC::STATE_END, onServer->state);
    rememberServerPlaces();
    frame();
    EXPECT_EQ(GC::STATE_END, onClient->state);
    expectRolesIdentical();

    std::vector<int> everyWave;
    for (int wave = 0; wave < GC::LAST_WAVE; ++wave) everyWave.push_back(wave);
    EXPECT_EQ(everyWave, wavesFlown);
    std::set<int> everyStory;
    for (int type = StorySceneList::FIRST_TYPE; type <= StorySceneList::LAST_TYPE; ++type)
        everyStory.insert(type);
    EXPECT_EQ(everyStory, storiesSeen);

    EXPECT_EQ(GC::LAST_WAVE, onServer->wave);
    EXPECT_EQ(NetRole::QUIT_GAMEOVER, server->quitReason);
    EXPECT_EQ(NetRole::QUIT_GAMEOVER, client->quitReason);
    const int score = playerOf(*server)->_score.get();
    const HighScoreEntry& best = global->_settings.scores[0];
    EXPECT_EQ(score, best.score);
    EXPECT_EQ(GC::LAST_WAVE, best.wave);
    const Profile& profile = global->_profiles.getCurrent();
    EXPECT_EQ(1, profile.career.missionsCompleted.get());
    EXPECT_EQ(score, profile.career.score.get());
    // The pilot never fires a missile: each of the twelve systems cleared
    // earns the medal for that.
    EXPECT_EQ(12, profile.medals[6].get());
    EXPECT_FALSE(profile.hasSavedGame());
    EXPECT_TRUE(profile.earned[Profile::UNLOCKABLEFORKWEAPON]);

    RecordProperty("livesLost", livesLost);
    RecordProperty("livesGiven", livesGiven);
    RecordProperty("framesInWaves", framesInWaves);
    RecordProperty("deepestTree", deepest);
    RecordProperty("deepestTreeWave", deepestWave);
    RecordProperty("clientHeldObjects", int(heldObjects));
    RecordProperty("clientHeldKiB", int(heldBytes / 1024));
    // What the server sent its client at a network tick, at the most: its
    // own play, which the room it keeps for that takes.
    RecordProperty("largestCommandMessage", measured->largestCommandMessage);
    EXPECT_LT(measured->largestCommandMessage, PeerBounds::LEAST_ROOM_FOR_OWN_WRITES);
}

}  // namespace
