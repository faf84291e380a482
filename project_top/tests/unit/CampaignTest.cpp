/*
 * Runs a server and its clients in one process and checks how the campaign moves through its
 * states, what it stores and what the clients show. The fixture installs RecordingPlayers, which
 * answers the campaign's questions about players and notes what was asked, and its frame() empties
 * the wave layer so that waves end without a fight. Tests either let the campaign run by time or
 * stop it with holdCampaign(), write counters into the controllers and push on with gotoState() or
 * a direct call. Work on one side goes through as(), because the recorder tells server from client
 * by THEROLE. Sessions must be destroyed before the recorder and the sounds they use.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "audio/SoundStream.h"
#include "blend/BlenderCamera.h"
#include "blend/ContextBlender.h"
#include "campaign/CampaignPlayers.h"
#include "campaign/ContextBackground.h"
#include "campaign/GameController.h"
#include "cutscenes/OverlayStack.h"
#include "cutscenes/StorySceneList.h"
#include "effects/SafeZoneStrip.h"
#include "enemies/CollectibleAtom.h"
#include "gfx/Renderable.h"
#include "hud/ContextHud.h"
#include "players/PlayerObject.h"
#include "support/CampaignResources.h"
#include "support/FatalReport.h"
#include "support/GameSession.h"

namespace {

using GC = GameController;

// Player records as the campaign sees them, with what was asked of them:
// the weapon given, the power level each ship has, the bonuses, the speech
// bubbles and the atoms made for each, by role.
class RecordingPlayers : public CampaignPlayers {
public:
    // Also used for weapons, where bonus holds the weapon type and parameter the power level. The
    // comparison operator lets whole lists be checked with EXPECT_EQ, so order and number of
    // entries count as well.
    struct Bonus {
        std::string player;
        int bonus;
        int parameter;
        bool operator==(const Bonus& o) const {
            return player == o.player && bonus == o.bonus && parameter == o.parameter;
        }
    };

    // A player without an entry is reported as -1, one below the weakest level, until setWeapon()
    // or a test fills in the map.
    int weaponPowerLevel(PlayerInfo& player) override {
        auto found = levels.find(player._playerName.str());
        return found == levels.end() ? -1 : found->second;
    }
    // Only the server's call is noted, so one weapon change gives one entry however many clients
    // repeat it. The level is stored too, so weaponPowerLevel() answers with it from then on.
    void setWeapon(PlayerInfo& player, int weaponType, int powerLevel) override {
        if (!THEROLE->isServer) return;
        weapons.push_back({player._playerName.str(), weaponType, powerLevel});
        levels[player._playerName.str()] = powerLevel;
    }
    // Atoms are recorded on both sides under a prefixed name, such as "S Ann" and "C Ann". All
    // clients share the "C " list, so its length is the atoms per client times the number of
    // clients.
    void spawnAtom(PlayerInfo& player, JexBase&, Vec3 position) override {
        atoms[THEROLE->isServer ? "S " + player._playerName.str() : "C " + player._playerName.str()]
            .push_back(position);
    }
    void giveBonus(PlayerInfo& player, int bonus, int parameter) override {
        if (THEROLE->isServer) bonuses.push_back({player._playerName.str(), bonus, parameter});
    }
    void addScore(PlayerInfo& player, int amount) override {
        if (THEROLE->isServer) scores.push_back(amount);
    }
    // The fixed 3 lives and 2 missiles are what the end-of-campaign scores in
    // ClearingTheLastWaveWinsTheCampaign are worked out from.
    int livesLeft(PlayerInfo&) override { return 3; }
    int missilesLeft(PlayerInfo&) override { return 2; }
    // Kept on clients only, the reverse of the bonuses. Just the final text is noted; the text
    // number and the last argument are ignored.
    void say(PlayerInfo& player, int textID, const UString& text, double) override {
        if (!THEROLE->isServer) said.push_back(text.str());
    }
    // A marker, so that the player's part of a saved game can be told apart;
    // the one the record reads back when it is made is kept.
    void serializeSavegame(PlayerInfo&, int saveType, Packet& packet) override {
        // doInt() works both ways: when writing it stores the marker, when reading it overwrites
        // it with the packet's value. So restored holds what was saved, not what was computed
        // here. The same single integer must be handled in both directions, or whatever follows in
        // the packet would be read out of step.
        int32_t marker = 4711 + saveType;
        packet.doInt(marker);
        if (packet.isReading()) restored.push_back(marker);
    }

    std::map<std::string, int> levels;
    std::vector<Bonus> weapons;
    std::map<std::string, std::vector<Vec3>> atoms;
    std::vector<Bonus> bonuses;
    std::vector<std::string> said;
    std::vector<int> scores;
    std::vector<int> restored;
};

// A solo game (or another kind) with the campaign's sounds and music
// registered silently and the player records answered by RecordingPlayers.
class CampaignTest : public GameSession {
protected:
    // The base goes first because the resources are built from its textures. The recorder is
    // installed here, before any test can start a server, since the campaign asks about players
    // from the start.
    void SetUp() override {
        GameSession::SetUp();
        CampaignPlayers::install(&players);
        campaignResources = std::make_unique<CampaignResources>(*textures);
    }

    // The sessions go first, then the sounds, while the engine still stands.
    void TearDown() override {
        // No role may stay current while the sessions are destroyed, so the pointer is cleared
        // before the first of them goes.
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        campaignResources.reset();
        GameSession::TearDown();
    }

    // The campaign's waves fill with enemies that these tests do not fight:
    // the server drops whatever a wave put into the wave layer before each
    // frame, so that every wave ends as soon as it runs.
    void frame() {
        // A test may run frames before the server, its root or its controller exists, so each is
        // checked before the wave layer is touched.
        MyRootObject* root = server ? rootOf(*server) : nullptr;
        if (root && root->gameController && root->gameController->waveLayer) {
            JexBase* layer = root->gameController->waveLayer;
            as(server.get(), [&] {
                BasicLink* next = nullptr;
                for (BasicLink* node = layer->_firstChild; node; node = next) {
                    // The next link is read before the release, since a released node may no
                    // longer be in the list or exist at all.
                    next = node->_next;
                    static_cast<JexBase*>(node)->release();
                }
            });
        }
        GameSession::frame();
    }
    void frames(int count) {
        // Repeated in this class so that the loop calls the frame() above, with its emptying of
        // the wave layer.
        for (int i = 0; i < count; ++i) frame();
    }

    // Sets client, which clientController() and line() depend on, so a solo test calls this before
    // either. The checkpoint test calls it a second time to replace the pointer after the first
    // session is gone.
    void startSolo() {
        startServer(NetHost::GAME_SOLO, 1);
        client = addClient("Ann", NetHost::GAME_SOLO);
        ASSERT_TRUE(joinAll());
    }

    // Both accessors return references into a live session. They must not be used before the
    // session has started, nor kept after it has been reset.
    GC& serverController() const { return *rootOf(*server)->gameController; }
    GC& clientController() const { return *rootOf(*client)->gameController; }

    // Reads the line from the client's HUD, so a message sent by the server needs some frames
    // before it shows here. The number must be one of the HUD's lines, as the result is
    // dereferenced unchecked.
    const ContextHud::MessageLine& line(int messenger) const {
        return *clientController().hud->messageLine(messenger);
    }

    // Runs frames until the server's controller is in the state, at most
    // limit seconds; false when it did not get there.
    bool runUntilState(int wanted, double limit = 60.0) {
        // The state is tested before each frame, so a state that already holds returns at once
        // without advancing time. To wait for a second visit to the same state, a test must first
        // wait for another one in between. The limit counts game time in frames, not real time.
        for (int i = 0; i * FRAME < limit; ++i) {
            if (serverController().state == wanted) return true;
            frame();
        }
        // The loop ends after a frame whose result it has not looked at yet, so the last one is
        // checked here.
        return serverController().state == wanted;
    }

    // Gives one list of object numbers per layer, in the order of the layers below and of the
    // links within each. Comparing two results therefore demands the same objects, in the same
    // layers, in the same order.
    static std::vector<std::vector<int>> layerChildren(const GC& c) {
        std::vector<std::vector<int>> uids;
        for (const JexBase* layer :
             {c.collectibleLayer, c.enemyShotLayer, c.lowEffectLayer, c.waveLayer,
              c.playerShotLayer, c.midEffectLayer, c.shipLayer, c.topEffectLayer}) {
            std::vector<int> children;
            for (BasicLink* child = layer->_firstChild; child; child = child->_next) {
                children.push_back(static_cast<const JexBase*>(child)->objectUID);
            }
            uids.push_back(children);
        }
        return uids;
    }

    // The campaign state, counters and layers agree between server and client.
    void expectClientAgrees() {
        // The client follows the server with some delay, so call this only once the client has
        // reached the server's state. The state is printed with each failure because the walk
        // calls this for many of them.
        const GC& s = serverController();
        const GC& c = clientController();
        EXPECT_EQ(s.state, c.state);
        EXPECT_EQ(s.wave, c.wave) << s.state;
        EXPECT_EQ(s.planet, c.planet) << s.state;
        EXPECT_EQ(s.waveInPlanet, c.waveInPlanet) << s.state;
        EXPECT_EQ(s.difficulty, c.difficulty) << s.state;
        EXPECT_EQ(s.gameProgress, c.gameProgress) << s.state;
        EXPECT_EQ(s.planetProgress, c.planetProgress) << s.state;
        EXPECT_EQ(s._currentMusic, c._currentMusic) << s.state;
        EXPECT_EQ(layerChildren(s), layerChildren(c)) << s.state;
        expectEveryPeerAgrees();
    }

    // Indexed by track number minus one, since MUSIC_NONE has no stream. The order must match the
    // tracks from MUSIC_GAME1 to MUSIC_THEME.
    static constexpr const char* kMusic[] = {"musicGame1",     "musicGame2", "musicGame3",
                                             "musicBossFight", "musicYolk",  "musicWin",
                                             "musicTheme"};

    // Installed by address, so it has to outlive every session; TearDown() ends them before the
    // fixture's members are destroyed.
    RecordingPlayers players;
    std::unique_ptr<CampaignResources> campaignResources;
    // Not owned: it points into clients and is stale as soon as that list is cleared.
    MyClient* client = nullptr;
};

// One entry of the walk: the state, the seconds since the previous one (or
// since the overlay closed, when one was shown) and the music then.
struct Step {
    int state;
    double delay;
    int music;
};

TEST_F(CampaignTest, ASoloCampaignWalksThroughThePrologueIntoTheFirstPlanetsWaves) {
    // Each delay is the time spent in the state before it. The prologue is a whole planet of one
    // wave, so its WAVE_CLEARED leads through PLANET_CLEAR and the flight to the next planet. The
    // first wave of planet 1 is followed by more, so there WAVE_CLEARED goes straight to the save
    // point after 1.5 s and on to the next wave.
    const std::vector<Step> expected = {
        {GC::STATE_INTRO, 0.0, GC::MUSIC_NONE},
        {GC::STATE_PLANET_SCENE, 1.0, GC::MUSIC_NONE},
        {GC::STATE_APPROACH, 1.0, GC::MUSIC_NONE},
        {GC::STATE_PLANET_TITLE, 3.0, GC::MUSIC_NONE},
        {GC::STATE_WAVE_START, 4.0, GC::MUSIC_BOSSFIGHT},
        {GC::STATE_WAVE_HINT, 3.0, GC::MUSIC_BOSSFIGHT},
        {GC::STATE_WAVE_RUNNING, 0.1, GC::MUSIC_BOSSFIGHT},
        {GC::STATE_WAVE_CLEARED, FRAME, GC::MUSIC_NONE},
        {GC::STATE_PLANET_CLEAR, 3.0, GC::MUSIC_NONE},
        {GC::STATE_SAVE_POINT, 3.0, GC::MUSIC_NONE},
        {GC::STATE_HYPERSPACE, 0.001, GC::MUSIC_NONE},
        {GC::STATE_FADE_TO_SCENE, 5.0, GC::MUSIC_NONE},
        {GC::STATE_PLANET_SCENE, 2.0, GC::MUSIC_NONE},
        {GC::STATE_APPROACH, 1.0, GC::MUSIC_NONE},
        {GC::STATE_PLANET_TITLE, 3.0, GC::MUSIC_GAME1},
        {GC::STATE_WAVE_START, 4.0, GC::MUSIC_GAME1},
        {GC::STATE_WAVE_HINT, 3.0, GC::MUSIC_GAME1},
        {GC::STATE_WAVE_RUNNING, 0.1, GC::MUSIC_GAME1},
        {GC::STATE_WAVE_CLEARED, FRAME, GC::MUSIC_GAME1},
        {GC::STATE_SAVE_POINT, 1.5, GC::MUSIC_GAME1},
        {GC::STATE_WAVE_START, 0.001, GC::MUSIC_GAME1},
    };
    startSolo();
    std::vector<Step> seen = {{serverController().state, 0.0, serverController()._currentMusic}};
    double since = time;
    // The opening may be up before the first frame is run, and the loop notes only overlays that
    // appear later. The list is therefore seeded here, with 0 standing for no overlay.
    bool bOverlayShown = rootOf(*server)->contextOverlay.get() != nullptr;
    std::vector<int> overlayTypes = {
        bOverlayShown ? static_cast<OverlayStack*>(rootOf(*server)->contextOverlay.get())->_type
                      : 0};
    bool bCheckPending = true;
    std::vector<int> checked;
    // The time limit lets a campaign that is stuck leave the loop; the size check after it then
    // fails instead of the test hanging.
    while (seen.size() < expected.size() && time < 120.0) {
        frame();
        const bool bShown = rootOf(*server)->contextOverlay.get() != nullptr;
        if (bShown && !bOverlayShown) {
            overlayTypes.push_back(
                static_cast<OverlayStack*>(rootOf(*server)->contextOverlay.get())->_type);
        }
        // Time under an overlay does not count, so the clock restarts when one closes. This comes
        // before the state check so that a change in the same frame is measured from the closing.
        if (!bShown && bOverlayShown) since = time;
        bOverlayShown = bShown;
        const GC& s = serverController();
        if (s.state != seen.back().state) {
            seen.push_back({s.state, time - since, s._currentMusic});
            since = time;
            bCheckPending = true;
        }
        // The comparison waits until the client reports the same state. If the server moves on
        // before the client gets there, that state never enters checked and the list comparison
        // after the loop shows the gap.
        if (bCheckPending && clientController().state == s.state) {
            expectClientAgrees();
            checked.push_back(s.state);
            bCheckPending = false;
        }
    }
    ASSERT_EQ(expected.size(), seen.size());
    // The client reached every state and agreed with the server there.
    std::vector<int> states;
    for (const Step& step : expected) states.push_back(step.state);
    EXPECT_EQ(states, checked);
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(expected[i].state, seen[i].state) << i;
        // A change can be seen one frame later at the earliest, so a delay of 0.001 s is compared
        // as one frame. The tolerance is one frame either way plus a little for rounding in the
        // summed time.
        EXPECT_NEAR(std::max(expected[i].delay, FRAME), seen[i].delay, FRAME + 1e-6) << i;
        EXPECT_EQ(expected[i].music, seen[i].music) << i;
    }
    // The opening, then planet 1's scenes; the prologue's weapon, then the
    // blaster again; the hints of waves 0 and 1 and the prologue's last word.
    EXPECT_EQ(std::vector<int>({1, 2}), overlayTypes);
    // Reads as type 4 at power level 10 for the prologue, then type 0 at level 0.
    EXPECT_EQ(std::vector<RecordingPlayers::Bonus>({{"Ann", 4, 10}, {"Ann", 0, 0}}),
              players.weapons);
    // The key names are taken from the input table, so the expected hint follows the names in use
    // there instead of fixing them in the test.
    EXPECT_EQ(std::vector<std::string>(
                  {"Use your mouse or keyboard (" + input()._keyNames[200].str() + ", " +
                       input()._keyNames[208].str() + ", " + input()._keyNames[203].str() + ", " +
                       input()._keyNames[205].str() + ") to fly around!",
                   "Fire at will!", "...and STAY out!", "Chickens!"}),
              players.said);
    const GC& s = serverController();
    EXPECT_EQ(2, s.wave);
    EXPECT_EQ(1, s.planet);
    EXPECT_EQ(1, s.waveInPlanet);
    // Progress is the wave number over the 120 waves after the prologue: wave 2 gives 2 / 120,
    // about 0.017.
    EXPECT_FLOAT_EQ(2.0f / 120.0f, s.gameProgress);
    EXPECT_EQ(0.0f, s.planetProgress);
    EXPECT_EQ(2, s.gameStats.wavesFlown.get());
    EXPECT_EQ(50.0f, clientController().background->_velocity.to.y);
    // The wave's generator puts its own title over the wave start's.
    EXPECT_EQ("Wave 2", line(1).text.str());
    EXPECT_EQ("Chicken Acrobatics", line(2).text.str());
    // Only the wave checkpoint of planet 1's first wave was written; the
    // prologue left none.
    const Profile& profile = global->_profiles.getCurrent();
    // These entries are flags: 1 means the profile has a checkpoint of that kind, 0 that it has
    // none.
    EXPECT_EQ(1, profile.savedGame[Profile::SAVE_WAVE]);
    EXPECT_EQ(0, profile.savedGame[Profile::SAVE_PLANET]);
}

TEST_F(CampaignTest, TheLastLifeLostAsTheWaveIsClearedCountsTheWaveThenEndsTheGame) {
    // Only the flag is set, with no saved game written. It is there for the check further down
    // that a lost game leaves the planet checkpoint alone.
    global->_profiles.getCurrent().savedGame[Profile::SAVE_PLANET] = 1;
    startSolo();
    ASSERT_TRUE(runUntilState(GC::STATE_WAVE_RUNNING));
    // With the wave layer already empty, the next frame clears the wave. Taking the last life now
    // makes both events fall into that one frame, which is the case under test.
    ASSERT_EQ(nullptr, serverController().waveLayer->_firstChild);
    as(server.get(), [&] { rootOf(*server)->findSoloPlayerInfo()->_bOutOfLives = true; });
    frame();
    double entered = time;
    const GC& s = serverController();
    EXPECT_EQ(GC::STATE_GAME_OVER, s.state);
    EXPECT_EQ(1, s.wave);
    // The wave's figures reach the game once, through the end-of-game record.
    EXPECT_EQ(1, s.gameStats.wavesFlown.get());
    EXPECT_EQ(1, s.gameStats.missionsFlown.get());
    EXPECT_EQ(0, s.gameStats.missionsCompleted.get());
    const Profile& profile = global->_profiles.getCurrent();
    EXPECT_EQ(1, profile.career.wavesFlown.get());
    EXPECT_EQ(1, profile.career.missionsFlown.get());
    EXPECT_EQ(0, profile.savedGame[Profile::SAVE_WAVE]);
    EXPECT_EQ(1, profile.savedGame[Profile::SAVE_PLANET]);
    // Two frames give the server's change time to reach the client before the client is examined.
    // The tests below wait the same way.
    frames(2);
    EXPECT_EQ(1, clientController().wave);
    EXPECT_EQ(GC::STATE_GAME_OVER, clientController().state);

    const std::vector<std::pair<int, double>> ending = {
        {GC::STATE_GAME_OVER_SCREEN, 3.0}, {GC::STATE_FADE_TO_END, 10.0}, {GC::STATE_END, 2.0}};
    for (const auto& [state, delay] : ending) {
        ASSERT_TRUE(runUntilState(state));
        EXPECT_NEAR(delay, time - entered, FRAME + 1e-6) << state;
        // Each delay runs from the entry into the state before it, so the clock moves on with
        // every step. The two extra frames below are part of the next delay.
        entered = time;
        if (state == GC::STATE_GAME_OVER_SCREEN) {
            frames(2);
            EXPECT_EQ("Game Over!", line(2).text.str());
        }
    }
    frames(2);
    EXPECT_EQ(NetRole::QUIT_GAMEOVER, server->quitReason);
    EXPECT_EQ(NetRole::QUIT_GAMEOVER, client->quitReason);
}

TEST_F(CampaignTest, ClearingTheLastWaveWinsTheCampaign) {
    Profile& profile = global->_profiles.getCurrent();
    // Both flags start at 1 so that the zeros expected at the end show that winning removes both
    // checkpoints, unlike a lost game, which keeps the planet's.
    profile.savedGame[Profile::SAVE_WAVE] = 1;
    profile.savedGame[Profile::SAVE_PLANET] = 1;
    startSolo();
    holdCampaign();
    for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        GC& c = *rootOf(*role)->gameController;
        // The three counters have to fit together: planet 12, tenth wave (index 9), is wave 11 *
        // 10 + 9 + 1 = 120, the last one. They are written on both sides because an assignment to
        // the server's controller does not reach the client's.
        c.wave = 120;
        c.planet = 12;
        c.waveInPlanet = 9;
    }
    as(server.get(), [&] { serverController().gotoState(GC::STATE_WAVE_CLEARED, 0.0); });
    double entered = time;
    const GC& s = serverController();
    // Clearing wave 120 moves on to wave 121 at the start of planet 13, which has no waves.
    // Progress still ends at exactly 1, not at 121 / 120.
    EXPECT_EQ(121, s.wave);
    EXPECT_EQ(13, s.planet);
    EXPECT_EQ(0, s.waveInPlanet);
    EXPECT_EQ(1.0f, s.gameProgress);
    EXPECT_EQ(1.0f, s.planetProgress);
    // The recorder answers 3 lives and 2 missiles, so the leftovers are worth 75000 and 20000
    // points, given in that order as two separate scores.
    EXPECT_EQ(std::vector<int>({3 * 25000, 2 * 10000}), players.scores);
    // "Excellent!" over the field first, then the ending; the game ends as
    // soon as the ending has closed.
    const std::vector<std::pair<int, double>> ending = {
        {GC::STATE_SAVE_POINT, 3.0}, {GC::STATE_VICTORY, FRAME}, {GC::STATE_ENDING, 6.0}};
    for (const auto& [state, delay] : ending) {
        ASSERT_TRUE(runUntilState(state));
        EXPECT_NEAR(delay, time - entered, FRAME + 1e-6) << state;
        entered = time;
        if (state == GC::STATE_VICTORY) {
            frames(2);
            // No overlay may cover the field during the victory state; the ending's overlay comes
            // only with STATE_ENDING, checked after the loop.
            EXPECT_EQ(nullptr, rootOf(*server)->contextOverlay.get());
            EXPECT_EQ("Excellent!", line(2).text.str());
            EXPECT_EQ("New unlockables are now available!", line(9).text.str());
        }
    }
    auto* stack = dynamic_cast<OverlayStack*>(rootOf(*server)->contextOverlay.get());
    ASSERT_NE(nullptr, stack);
    EXPECT_EQ(StorySceneList::ENDING_TYPE, stack->_type);
    while (rootOf(*server)->contextOverlay.get() && time - entered < 5.0) frame();
    ASSERT_EQ(nullptr, rootOf(*server)->contextOverlay.get());
    // The controller notices the closed overlay in the frame after it, so the state is checked one
    // frame later.
    frame();
    EXPECT_EQ(GC::STATE_END, s.state);
    EXPECT_EQ(1, s.gameStats.missionsCompleted.get());
    EXPECT_EQ(1, profile.career.missionsCompleted.get());
    EXPECT_EQ(0, profile.savedGame[Profile::SAVE_WAVE]);
    EXPECT_EQ(0, profile.savedGame[Profile::SAVE_PLANET]);
    EXPECT_EQ(1, profile.earned[Profile::UNLOCKABLEFORKWEAPON]);
    frames(2);
    EXPECT_EQ(NetRole::QUIT_GAMEOVER, client->quitReason);
}

// Points scored after a save point (a coin caught on the way to the next
// wave) count for the game as the wave's do, up to the recorded high score.
TEST_F(CampaignTest, PointsScoredBetweenWavesReachTheGameAndItsHighScore) {
    startSolo();
    holdCampaign();
    for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        GC& c = *rootOf(*role)->gameController;
        c.wave = 5;
        c.planet = 1;
        c.waveInPlanet = 4;
    }
    GC& controller = serverController();
    // The score passes on in steps. The wave's 200000 are in the game's total by the save point,
    // 25000 more arrive before the next wave, and entering WAVE_START carries them over and
    // empties the wave's counter: 225000. Then 4000 scored in the wave are added by
    // recordGameEnd(), giving the high score of 229000.
    controller.waveStats.score.set(200000);
    as(server.get(), [&] { controller.gotoState(GC::STATE_WAVE_CLEARED, 0.0); });
    ASSERT_TRUE(runUntilState(GC::STATE_SAVE_POINT));
    EXPECT_EQ(200000, controller.gameStats.score.get());
    controller.waveStats.score.add(25000);
    ASSERT_TRUE(runUntilState(GC::STATE_WAVE_START));
    EXPECT_EQ(225000, controller.gameStats.score.get());
    EXPECT_EQ(225000, controller.planetStats.score.get());
    EXPECT_EQ(0, controller.waveStats.score.get());
    controller.waveStats.score.add(4000);
    as(server.get(), [&] { controller.recordGameEnd(false); });
    EXPECT_EQ(229000, global->_settings.scores[0].score);
}

// Of what happens between a save point and the next wave only the points
// count: the shots, pick-ups and seconds there, and the atoms of the wave
// start's top-up, belong to no wave. The players' ships answer here, so the
// top-up makes real atoms, which count as spawned when they are made.
TEST_F(CampaignTest, OnlyPointsCrossFromASavePointToTheNextWave) {
    // Replaces the recorder that SetUp() installed. It is done before the server starts, so the
    // whole session is answered by the ships.
    CampaignPlayers::install(&shipPlayers);
    startSolo();
    holdCampaign();
    for (NetRole* role : {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        GC& c = *rootOf(*role)->gameController;
        c.wave = 31;
        c.planet = 4;
        c.waveInPlanet = 0;
    }
    PlayerInfo* ann = nullptr;
    as(server.get(), [&] {
        ann = rootOf(*server)->findSoloPlayerInfo();
        // The ship is put at power level 0 so that the top-up is known: planet 4 wants level 1,
        // one atom away.
        ann->ship()->setWeapon(0, 0);
    });
    frames(2);
    GC& controller = serverController();
    // On the way from the save point to the wave.
    controller.waveStats.score.add(25000);
    // Every counter here gets a value other than zero, so that one wrongly carried over would show
    // as a difference below.
    controller.waveStats.shotsFired.add(7);
    controller.waveStats.shotsImpacted.add(3);
    controller.waveStats.coinsSpawned.add(2);
    controller.waveStats.coinsCollected.add(2);
    controller.waveStats.foodSpawned.add(4);
    controller.waveStats.time += 1.5;
    // Copies, not references: the transition changes the controller's own totals, and these are
    // the values to compare them with.
    const CareerStats planetBefore = controller.planetStats;
    const CareerStats gameBefore = controller.gameStats;
    as(server.get(), [&] { controller.gotoState(GC::STATE_WAVE_START, 0.0); });
    frames(2);
    // Planet 4 tops a ship at level 0 up with one atom.
    int atoms = 0;
    for (BasicLink* node = controller.collectibleLayer->_firstChild; node; node = node->_next) {
        // The collectible layer can hold other things as well, so only real atoms are counted.
        if (dynamic_cast<CollectibleAtom*>(static_cast<JexBase*>(node))) ++atoms;
    }
    EXPECT_EQ(1, atoms);
    const auto expectOnlyPoints = [&](const CareerStats& stats, const CareerStats& before) {
        EXPECT_EQ(before.score.get() + 25000, stats.score.get());
        // The atom adds to the spawned power-ups when it is made. Neither the planet, the game nor
        // the new wave may show it, so this total stays and the wave's own count below is 0.
        EXPECT_EQ(before.powerupsSpawned.get(), stats.powerupsSpawned.get());
        EXPECT_EQ(before.shotsFired.get(), stats.shotsFired.get());
        EXPECT_EQ(before.shotsImpacted.get(), stats.shotsImpacted.get());
        EXPECT_EQ(before.coinsSpawned.get(), stats.coinsSpawned.get());
        EXPECT_EQ(before.coinsCollected.get(), stats.coinsCollected.get());
        EXPECT_EQ(before.foodSpawned.get(), stats.foodSpawned.get());
        EXPECT_EQ(before.time, stats.time);
    };
    expectOnlyPoints(controller.planetStats, planetBefore);
    expectOnlyPoints(controller.gameStats, gameBefore);
    EXPECT_EQ(0, controller.waveStats.powerupsSpawned.get());
    EXPECT_EQ(0, controller.waveStats.score.get());
}

TEST_F(CampaignTest, AWaveWithEveryEnemyKilledGivesTheCleanSweepBonus) {
    struct Case {
        int spawned;
        int killed;
        bool bBonus;
    };
    startSolo();
    holdCampaign();
    GC& controller = serverController();
    // The bonus needs at least ten enemies and all of them killed: 10 of 10 earns it, 9 of 9 is
    // too small a wave, and 10 of 11 lets one get away. The bonus carries the number killed.
    for (const Case& c : {Case{10, 10, true}, Case{9, 9, false}, Case{11, 10, false}}) {
        players.bonuses.clear();
        controller.waveStats.enemiesSpawned.set(c.spawned);
        controller.waveStats.enemiesKilled.set(c.killed);
        as(server.get(), [&] { controller.gotoState(GC::STATE_WAVE_CLEARED, 0.0); });
        const std::vector<RecordingPlayers::Bonus> expected =
            c.bBonus
                ? std::vector<RecordingPlayers::Bonus>({{"Ann", GC::CLEAN_SWEEP_BONUS, c.killed}})
                : std::vector<RecordingPlayers::Bonus>();
        EXPECT_EQ(expected, players.bonuses) << c.spawned << " " << c.killed;
        frame();
    }
}

TEST_F(CampaignTest, AWaveCheckpointIsRestoredAtTheNextStart) {
    // The second start uses another difficulty on purpose. Finding 1 there again proves that it
    // came from the checkpoint and not from the profile.
    global->_profiles.getCurrent().difficulty = 1;
    startSolo();
    // Planet 1's first wave cleared: its save point writes the checkpoint.
    ASSERT_TRUE(runUntilState(GC::STATE_SAVE_POINT, 40.0));
    ASSERT_TRUE(runUntilState(GC::STATE_PLANET_TITLE, 40.0));
    ASSERT_TRUE(runUntilState(GC::STATE_SAVE_POINT, 40.0));
    const GC& before = serverController();
    // The values are copied because before refers to a controller that goes away with the server
    // below.
    const int wave = before.wave;
    const int planet = before.planet;
    const int waveInPlanet = before.waveInPlanet;
    const float gameProgress = before.gameProgress;
    const CareerStats gameStats = before.gameStats;
    const CareerStats planetStats = before.planetStats;
    ASSERT_EQ(2, wave);
    ASSERT_EQ(2, gameStats.wavesFlown.get());
    ASSERT_EQ(1, global->_profiles.getCurrent().savedGame[Profile::SAVE_WAVE]);
    clients.clear();
    server.reset();

    global->_profiles.getCurrent().difficulty = 0;
    startSolo();
    const GC& after = serverController();
    EXPECT_EQ(wave, after.wave);
    EXPECT_EQ(planet, after.planet);
    EXPECT_EQ(waveInPlanet, after.waveInPlanet);
    EXPECT_EQ(1, after.difficulty);
    EXPECT_EQ(gameProgress, after.gameProgress);
    EXPECT_EQ(gameStats.wavesFlown.get(), after.gameStats.wavesFlown.get());
    EXPECT_EQ(gameStats.time, after.gameStats.time);
    EXPECT_EQ(planetStats.wavesFlown.get(), after.planetStats.wavesFlown.get());
    // The player's part follows the controller's in the packet: the record
    // reads it when the player joins.
    EXPECT_EQ(std::vector<int>{4711}, players.restored);
    EXPECT_FALSE(rootOf(*server)->waveSavegame->failed());

    // No opening: the planet title 3 s after the start, then the saved wave.
    const double start = time;
    EXPECT_EQ(nullptr, rootOf(*server)->contextOverlay.get());
    ASSERT_TRUE(runUntilState(GC::STATE_PLANET_TITLE));
    EXPECT_NEAR(3.0, time - start, 2 * FRAME + 1e-6);
    ASSERT_TRUE(runUntilState(GC::STATE_WAVE_START));
    frames(2);
    EXPECT_EQ("Wave 2", line(1).text.str());
    expectClientAgrees();
}

// Planet 13 is the won campaign, which no checkpoint holds: it has no planet
// title to continue from.
class CheckpointOutOfRangeTest : public CampaignTest, public ::testing::WithParamInterface<int> {};

// Writes a planet checkpoint by hand with a planet number that no campaign can continue from. The
// whole checkpoint must be dropped: the game opens with the intro, and the plausible wave 5 is not
// taken over either.
TEST_P(CheckpointOutOfRangeTest, StartsANewCampaign) {
    Profile& profile = global->_profiles.getCurrent();
    Packet forged(Packet::NETWORK, -1);
    // Wave and planet come first in the controller's part of the packet, followed by six more
    // integers, all zero here. doInt() takes its argument by reference, so every value needs a
    // variable.
    int32_t wave = 5, planet = GetParam();
    forged.doInt(wave);
    forged.doInt(planet);
    for (int32_t zero : {0, 0, 0, 0, 0, 0}) forged.doInt(zero);
    ASSERT_TRUE(profile.writeSavegame(Profile::SAVE_PLANET, forged));
    startSolo();
    EXPECT_EQ(GC::STATE_INTRO, serverController().state);
    EXPECT_EQ(0, serverController().planet);
    EXPECT_EQ(0, serverController().wave);
    EXPECT_FALSE(rootOf(*server)->planetSavegame);
    EXPECT_NE(std::string::npos, logText().find("Saved game out of range. Discarding."));
}

// The first index past the end, one further, and a negative one, so both ends of the range are
// covered.
INSTANTIATE_TEST_SUITE_P(Planets, CheckpointOutOfRangeTest,
                         ::testing::Values(GC::PLANET_COUNT, GC::PLANET_COUNT + 1, -1));

// The players of the first wave of planet 4 are topped up to power level 1.
TEST_F(CampaignTest, AWaveStartTopsUpEachPlayerBelowTheWavesPowerLevel) {
    startServer(NetHost::GAME_LAN);
    for (const char* name : {"Ann", "Bob", "Cid"}) addClient(name, NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    holdCampaign();
    // Set after joining, so that these levels replace whatever the start of the game gave the
    // players.
    players.levels = {{"Ann", -1}, {"Bob", 0}, {"Cid", 1}};
    for (NetRole* role :
         {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(clients[0].get()),
          static_cast<NetRole*>(clients[1].get()), static_cast<NetRole*>(clients[2].get())}) {
        rootOf(*role)->gameController->planet = 4;
    }
    as(server.get(), [&] { serverController().gotoState(GC::STATE_WAVE_START, 0.0); });
    frames(2);
    // Level 1 is wanted: Ann at -1 needs two atoms, Bob at 0 one and Cid at 1 none. Cid is looked
    // up with count() because no list must exist for him at all.
    EXPECT_EQ(2u, players.atoms["S Ann"].size());
    EXPECT_EQ(1u, players.atoms["S Bob"].size());
    EXPECT_EQ(0u, players.atoms.count("S Cid"));
    // Every client made the same atoms at the same places.
    ASSERT_EQ(6u, players.atoms["C Ann"].size());
    for (size_t i = 0; i < 6; ++i) {
        EXPECT_EQ(players.atoms["S Ann"][i % 2].x, players.atoms["C Ann"][i].x);
        EXPECT_EQ(players.atoms["S Ann"][i % 2].y, players.atoms["C Ann"][i].y);
    }
    for (const Vec3& atom : players.atoms["S Ann"]) {
        EXPECT_GT(atom.y, 300.0f * 1.05f - 1e-3f);
        EXPECT_LT(std::fabs(atom.x), 400.0f * 0.9f + 1e-3f);
    }
    // The bonus is given once per player helped, not per atom: Ann gets one for her two atoms, Cid
    // none.
    EXPECT_EQ(std::vector<RecordingPlayers::Bonus>(
                  {{"Ann", GC::CHARITY_BONUS, 0}, {"Bob", GC::CHARITY_BONUS, 0}}),
              players.bonuses);
    expectEveryPeerAgrees();
}

// ---- medals, the end of a game and unlockables -----------------------------------

class MedalTest : public CampaignTest {
protected:
    // Leaves the game joined but standing still, so that the tests can set counters and call the
    // controller's award methods directly.
    void SetUp() override {
        CampaignTest::SetUp();
        startSolo();
        holdCampaign();
    }

    std::vector<int> medals() const {
        std::vector<int> counts;
        for (const GuardedInt& medal : global->_profiles.getCurrent().medals) {
            counts.push_back(medal.get());
        }
        return counts;
    }
};

TEST_F(MedalTest, MedalsFollowTheirRulesAndComeWithOneBonus) {
    // medals lists the indexes of the medals expected, empty for none. set is a plain function
    // pointer, so the lambdas in the table cannot capture anything and work only on the controller
    // they are given.
    struct Case {
        const char* name;
        void (*set)(GC&);
        bool bPlanetDone;
        int planet;
        std::vector<int> medals;
    };
    // Each case starts from a planet with a death and a missile and nothing
    // else counted, so that only the rule under test can pass.
    const std::vector<Case> cases = {
        {"multikill 30", [](GC& c) { c.waveStats.largestMultikill.set(30); }, false, 2, {0}},
        {"multikill 29", [](GC& c) { c.waveStats.largestMultikill.set(29); }, false, 2, {}},
        {"coins 10 of 11",
         [](GC& c) {
             // The share must be over nine tenths: 10 of 11 is about 91 % and passes. The cases
             // after it fail at exactly 90 % with 9 of 10, and with 9 of 9, where the share is
             // perfect but the number too small.
             c.waveStats.coinsSpawned.set(11);
             c.waveStats.coinsCollected.set(10);
         },
         false,
         2,
         {1}},
        {"coins 9 of 10",
         [](GC& c) {
             c.waveStats.coinsSpawned.set(10);
             c.waveStats.coinsCollected.set(9);
         },
         false,
         2,
         {}},
        {"coins 9 of 9",
         [](GC& c) {
             c.waveStats.coinsSpawned.set(9);
             c.waveStats.coinsCollected.set(9);
         },
         false,
         2,
         {}},
        {"shots 10 of 11",
         [](GC& c) {
             c.waveStats.shotsFired.set(11);
             c.waveStats.shotsImpacted.set(10);
         },
         false,
         2,
         {2}},
        {"shots 18 of 20",
         [](GC& c) {
             // 18 of 20 is exactly 90 %. With 18 hits the number is large enough, so only the
             // share can refuse the medal.
             c.waveStats.shotsFired.set(20);
             c.waveStats.shotsImpacted.set(18);
         },
         false,
         2,
         {}},
        {"food 10 of 10",
         [](GC& c) {
             c.waveStats.foodSpawned.set(10);
             c.waveStats.foodCollected.set(10);
         },
         false,
         2,
         {3}},
        {"kills 10 of 11 in a planet",
         [](GC& c) {
             c.planetStats.enemiesSpawned.set(11);
             c.planetStats.enemiesKilled.set(10);
         },
         true,
         2,
         {4}},
        {"kills 10 of 11 before the planet is done",
         [](GC& c) {
             // The same counts as the case before, but the planet is not done, so the planet's
             // medals are not looked at yet.
             c.planetStats.enemiesSpawned.set(11);
             c.planetStats.enemiesKilled.set(10);
         },
         false,
         2,
         {}},
        {"a flawless planet without power-ups",
         [](GC& c) {
             // Takes back the death and the missile every case starts with, which earns medals 5
             // and 6. Medal 7 stays out because no power-up spawned that could have been left
             // alone.
             c.planetStats.livesLost.set(0);
             c.planetStats.missilesUsed.set(0);
         },
         true,
         2,
         {5, 6}},
        {"a power-up spawned and none taken",
         [](GC& c) { c.planetStats.powerupsSpawned.set(1); },
         true,
         2,
         {7}},
        {"a power-up spawned and taken",
         [](GC& c) {
             c.planetStats.powerupsSpawned.set(1);
             c.planetStats.powerupsCollected.set(1);
         },
         true,
         2,
         {}},
        {"a flawless prologue",
         [](GC& c) {
             // These figures would earn medals 5, 6 and 7 on a later planet. With the planet
             // number at 1, the value reached once the prologue's planet 0 is done, they earn
             // none.
             c.planetStats.livesLost.set(0);
             c.planetStats.missilesUsed.set(0);
             c.planetStats.powerupsSpawned.set(1);
         },
         true,
         1,
         {}},
        {"several wave medals",
         [](GC& c) {
             c.waveStats.largestMultikill.set(31);
             c.waveStats.foodSpawned.set(10);
             c.waveStats.foodCollected.set(10);
         },
         false,
         2,
         {0, 3}},
    };
    GC& controller = serverController();
    for (const Case& c : cases) {
        for (GuardedInt& medal : global->_profiles.getCurrent().medals) medal.set(0);
        players.bonuses.clear();
        controller.waveStats.reset();
        controller.planetStats.reset();
        controller.planet = c.planet;
        // The order matters: the counters are emptied, then the death and the missile are set, and
        // the case's own changes come last, since some of them set these two back to 0.
        controller.planetStats.livesLost.set(1);
        controller.planetStats.missilesUsed.set(1);
        c.set(controller);
        as(server.get(), [&] { controller.awardMedals(c.bPlanetDone); });
        std::vector<int> expected(Profile::MEDAL_COUNT, 0);
        for (int medal : c.medals) expected[medal] = 1;
        EXPECT_EQ(expected, medals()) << c.name;
        // However many medals are won, there is a single bonus, with their number as its
        // parameter: two medals give one bonus of 2.
        const std::vector<RecordingPlayers::Bonus> bonus =
            c.medals.empty() ? std::vector<RecordingPlayers::Bonus>()
                             : std::vector<RecordingPlayers::Bonus>(
                                   {{"Ann", GC::MEDAL_BONUS, static_cast<int>(c.medals.size())}});
        EXPECT_EQ(bonus, players.bonuses) << c.name;
    }
}

TEST_F(MedalTest, TheEndOfAGameReachesCareerHighScoresAndCheckpoints) {
    // The three cases are a lost game, a won one and one with cheats. Winning removes the planet
    // checkpoint and losing keeps it. Cheats keep the game out of the career, while its score
    // still enters the list, marked as unsealed.
    struct Case {
        bool bCompleted;
        int cheats;
        int careerMissions;
        uint8_t seal;
        uint8_t planetCheckpoint;
    };
    GC& controller = serverController();
    Profile& profile = global->_profiles.getCurrent();
    for (const Case& c :
         {Case{false, 0, 1, 0, 1}, Case{true, 0, 1, 0, 0}, Case{false, 2, 0, 1, 1}}) {
        profile.career.reset();
        profile.savedGame[Profile::SAVE_WAVE] = 1;
        profile.savedGame[Profile::SAVE_PLANET] = 1;
        global->_settings.resetScores();
        controller.gameStats.reset();
        controller.waveStats.reset();
        // High enough to take first place in the freshly reset list, so that the entry to examine
        // is scores[0].
        controller.waveStats.score.set(99999999);
        controller.cheatCounter.set(c.cheats);
        as(server.get(), [&] { controller.recordGameEnd(c.bCompleted); });
        EXPECT_EQ(c.careerMissions, profile.career.missionsFlown.get()) << c.bCompleted << c.cheats;
        EXPECT_EQ(c.bCompleted ? 1 : 0, controller.gameStats.missionsCompleted.get());
        EXPECT_EQ(0, profile.savedGame[Profile::SAVE_WAVE]);
        EXPECT_EQ(c.planetCheckpoint, profile.savedGame[Profile::SAVE_PLANET]);
        EXPECT_EQ(0, global->_profiles.latestRank());
        EXPECT_EQ(99999999, global->_settings.scores[0].score);
        const uint8_t* seal = global->_settings.scores[0].seal;
        const bool bUnsealed =
            seal[0] == 1 && std::all_of(seal + 1, seal + 16, [](uint8_t b) { return b == 0; });
        EXPECT_EQ(c.seal, bUnsealed ? 1 : 0) << c.cheats;
    }
}

TEST_F(MedalTest, UnlockablesComeOnePerGroupInTheirOrder) {
    // Each inner list is what one call of awardUnlockables() should add. There are three groups,
    // 4-5-1, 0-3-2 and 6, and a call gives the first one still missing from each. At difficulty 2
    // that makes 4, 0, 6, then 5, 3, then 1, 2, then nothing; at difficulty 0 only the first group
    // is open.
    struct Case {
        int difficulty;
        std::vector<std::vector<int>> games;
    };
    GC& controller = serverController();
    Profile& profile = global->_profiles.getCurrent();
    for (const Case& c : {Case{2, {{4, 0, 6}, {5, 3}, {1, 2}, {}}}, Case{0, {{4}, {5}, {1}, {}}}}) {
        for (int k = 0; k < Profile::UNLOCKABLE_COUNT; ++k) {
            profile.earned[k] = 0;
            profile.switches[k] = 0;
        }
        controller.difficulty = c.difficulty;
        for (const std::vector<int>& game : c.games) {
            // earned only ever grows during a case, so a copy from before the call is needed to
            // tell what this call added.
            std::vector<uint8_t> before(profile.earned, profile.earned + Profile::UNLOCKABLE_COUNT);
            as(server.get(), [&] { controller.awardUnlockables(); });
            frames(2);
            std::vector<int> gained;
            // Walks the groups one after another in their own order, so that gained lists the
            // items in the order the table uses.
            for (int k : {4, 5, 1, 0, 3, 2, 6}) {
                if (profile.earned[k] && !before[k]) gained.push_back(k);
            }
            EXPECT_EQ(game, gained) << c.difficulty;
            for (int k : game) EXPECT_EQ(1, profile.switches[k]);
            EXPECT_EQ(game.empty() ? "" : "New unlockables are now available!", line(9).text.str());
            // The line is emptied on the client so that the next round sees only its own message.
            // Without this the last round, which earns nothing, would still find the old text.
            as(client, [&] { clientController().local_setMessage(9, 0, UString(), 0.0f); });
        }
    }
}

// In any game but a solo one nothing reaches the profile or the scores.
TEST_F(CampaignTest, ANetworkGameAwardsNothingAndKeepsTheProfile) {
    startServer(NetHost::GAME_LAN);
    client = addClient("Ann", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    holdCampaign();
    Profile& profile = global->_profiles.getCurrent();
    profile.savedGame[Profile::SAVE_WAVE] = 1;
    GC& controller = serverController();
    // A multikill of 40 is well over the 30 that earns medal 0 in a solo game, so its absence
    // below is due to the kind of game alone.
    controller.waveStats.largestMultikill.set(40);
    controller.waveStats.score.set(5000);
    as(server.get(), [&] {
        controller.awardMedals(true);
        controller.recordGameEnd(true);
        controller.awardUnlockables();
    });
    EXPECT_EQ(0, profile.medals[0].get());
    EXPECT_EQ(0, profile.career.missionsFlown.get());
    EXPECT_EQ(1, profile.savedGame[Profile::SAVE_WAVE]);
    EXPECT_EQ(0, profile.earned[Profile::UNLOCKABLEFORKWEAPON]);
    EXPECT_NE(5000, global->_settings.scores[0].score);
    // Help texts and speech bubbles belong to solo games.
    as(client, [&] {
        clientController().setTwoLineMessage(TEXT_TIPCOMETSB, "", 0, "", 5.0);
        clientController().playerSay(0, "hello", 0.0);
    });
    EXPECT_EQ("", line(8).text.str());
    EXPECT_TRUE(players.said.empty());
}

// ---- music and messages ----------------------------------------------------------

TEST_F(CampaignTest, EveryTrackMapsToItsStream) {
    // No music must map to no stream. The loop then relies on the track numbers being consecutive.
    EXPECT_EQ(nullptr, GC::musicEnum2SoundStream(GC::MUSIC_NONE));
    for (int track = GC::MUSIC_GAME1; track <= GC::MUSIC_THEME; ++track) {
        EXPECT_EQ(textures->resources.find(kMusic[track - 1], false),
                  GC::musicEnum2SoundStream(track))
            << kMusic[track - 1];
    }
    // Ties two names to their constants directly, as the loop only checks the mapping against the
    // order of kMusic.
    EXPECT_STREQ("musicWin", kMusic[GC::MUSIC_WIN - 1]);
    EXPECT_STREQ("musicYolk", kMusic[GC::MUSIC_YOLK - 1]);
}

// A message for a line or of a text that the game does not have is none of
// the game's: the client leaves a host that sends one.
TEST_F(CampaignTest, MessagesReachTheirLinesAndBadOnesFromTheHostAreDropped) {
    startSolo();
    holdCampaign();
    GC& controller = serverController();
    as(server.get(), [&] {
        controller.setMessage(1, TEXT_GAMEOVER, "ignored", 2.0f);
        controller.setMessage(3, 0, "own words", 2.0f);
        controller.setHostMessage(client->hostUID, 8, 0, "for Ann", 2.0f);
        controller.setHostMessage(client->hostUID + 1, 9, 0, "for nobody", 2.0f);
    });
    frames(2);
    EXPECT_EQ("Game Over!", line(1).text.str());
    EXPECT_EQ("own words", line(3).text.str());
    EXPECT_EQ("for Ann", line(8).text.str());
    EXPECT_EQ("", line(9).text.str());

    // Two-line tips: without a second text line 9 stays as it was; an empty
    // message clears a line; the lines go after their time.
    as(server.get(), [&] {
        controller.setMessage(9, 0, "kept", 5.0f);
        controller.setMessage(3, 0, "", 2.0f);
    });
    frames(2);
    as(client, [&] { clientController().setTwoLineMessage(TEXT_TIPCOMETSB, "", 0, "", 5.0); });
    EXPECT_EQ("Tip: Comet tails are harmless.", line(8).text.str());
    EXPECT_EQ("kept", line(9).text.str());
    EXPECT_EQ("", line(3).text.str());
    frames(50);
    EXPECT_EQ("", line(1).text.str());
    EXPECT_EQ("Tip: Comet tails are harmless.", line(8).text.str());

    as(server.get(), [&] {
        controller.setMessage(4, 0, "no such line", 2.0f);
        controller.setMessage(2, TEXT_MAX, "no such text", 2.0f);
    });
    frames(2);
    EXPECT_EQ("", line(2).text.str());
    EXPECT_EQ(NetRole::QUIT_DISCONNECTED, client->quitReason);
}

TEST_F(CampaignTest, MusicIsKeptOnEveryPeerAndAFadeOutForgetsIt) {
    startSolo();
    holdCampaign();
    GC& controller = serverController();
    as(server.get(), [&] { controller.setMusic(GC::MUSIC_WIN); });
    frames(2);
    EXPECT_EQ(GC::MUSIC_WIN, controller._currentMusic);
    EXPECT_EQ(GC::MUSIC_WIN, clientController()._currentMusic);
    // Two frames are far less than the 2 s of the fade, so the track is forgotten when the fade
    // starts, not when it ends.
    as(server.get(), [&] { controller.fadeOutMusic(2.0f); });
    frames(2);
    EXPECT_EQ(GC::MUSIC_NONE, controller._currentMusic);
    EXPECT_EQ(GC::MUSIC_NONE, clientController()._currentMusic);
}

// A game built with no answer to the campaign's questions stops at the first
// question with a clear report instead of flying without weapons, atoms or
// bonuses.
TEST_F(CampaignTest, AGameWithoutCampaignPlayersIsAFatalError) {
    // Undoes the installation from SetUp() before the server starts, so that the first question
    // finds nobody to answer.
    CampaignPlayers::install(nullptr);
    EXPECT_FATAL(
        [&] {
            // The question may come during the start or in a later frame, so both are inside the
            // checked block; the lambda turns the two steps into one expression.
            startSolo();
            frames(100);
        }(),
        "No campaign players are installed.");
}

TEST_F(CampaignTest, ZonesAndShakesShowOnClientsOnly) {
    startSolo();
    holdCampaign();
    GC& controller = serverController();
    as(server.get(), [&] {
        // The uneven coordinates show that the zone's position is cut towards zero: 12.7 becomes
        // 12, and -3.9 becomes -3 where rounding down would give -4.
        controller.createZone(Vec3(12.7f, -3.9f, 0.0f), 100.0f, true);
        controller.shake(2.0f, 1.0f);
    });
    frames(2);
    // The server makes no strip and its camera does not shake, although both calls were made
    // there; the effects exist on the client alone.
    EXPECT_EQ(nullptr, controller.lowEffectLayer->_firstChild);
    const auto* zone = dynamic_cast<SafeZoneStrip*>(clientController().lowEffectLayer->_firstChild);
    ASSERT_NE(nullptr, zone);
    EXPECT_EQ(12.0f, zone->position.x);
    EXPECT_EQ(-3.0f, zone->position.y);
    EXPECT_GT(clientController().playField->blenderCamera()->_shakeDuration, 0.0);
    EXPECT_EQ(0.0, controller.playField->blenderCamera()->_shakeDuration);
}

}  // namespace
