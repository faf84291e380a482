#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/Sound.h"
#include "campaign/GameController.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/PlayerInfo.h"
#include "campaign/ShipPlayers.h"
#include "core/GameInfo.h"
#include "core/RuntimeClassManager.h"
#include "cutscenes/OverlayStack.h"
#include "net/JexNetwork.h"
#include "net/Node.h"
#include "support/GameRoles.h"
#include "support/HudResources.h"
#include "support/InstalledService.h"
#include "support/SceneResources.h"
#include "support/ShellFixture.h"

// A game session in one process: a MyServer and its MyClients on the
// emulated loopback link, with the application object of the shell tests
// (settings, profiles, screen stack, a readable log), the players' ships
// answering the campaign as in the program, and a silent "messageBeep".
// Frames run on a clock that moves only when told.
class GameSession : public ShellFixture, public GameRoles {
protected:
    static constexpr double FRAME = 0.05;
    // A session screen of this kind sets nothing up: a status screen alone.
    static constexpr int NO_GAME = -1;

    // Everything that must agree between peers, by UID: the class, the
    // parent's UID and a player record's identity.
    using ObjectView = std::tuple<std::string, int, uint32_t, int, std::string>;
    using MapView = std::map<int32_t, ObjectView>;

    void SetUp() override {
        ShellFixture::SetUp();
        language->currentLanguage = 0;
        RuntimeClassManager::getInstance()->buildIndex();
        network = std::make_unique<JexNetwork>();
        network->bEmulateLocalhost = true;
        installedNetwork.emplace(engine()._network, *network);
        beep = std::make_unique<Sound>("messageBeep.ogg", false, 1);
        textures->resources.addResource("messageBeep", beep.get());
        // The session screen's time-out bar: a frame and a fill.
        textures->add("percentageBar", 64, 16, 2);
        addShipResources();
        hudResources = std::make_unique<HudResources>(*textures);
        CampaignPlayers::install(&shipPlayers);
        std::srand(4711);
    }

    void TearDown() override {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        installedNetwork.reset();
        network.reset();
        storyResources.reset();
        hudResources.reset();
        beep.reset();
        sounds.clear();
        CampaignPlayers::install(nullptr);
        ShellFixture::TearDown();
    }

    // What a player's ship finds by name: its banking frames, flame and
    // trails, exhaust puffs, input marker, ring skins, speech bubble, the
    // effects of its death, its weapons' shots, and silent sounds.
    void addShipResources() {
        textures->add("spaceship", 64, 64, 8);
        textures->add("exhaustSpaceship", 32, 16, 4);
        textures->add("circleBlur", 16, 16, 5);
        textures->add("exhaust", 16, 16, 1);
        textures->add("networkPredictor", 16, 16, 1);
        textures->add("ring", 256, 16, 4);
        textures->add("bulletDefault", 8, 16, 2);
        textures->add("bulletNeutron", 16, 16, 3);
        textures->add("bulletFork", 8, 24, 2);
        textures->addEffectTextures();
        for (const char* name :
             {"explosionPlayer", "speechBeep", "overheat", "bonusBeep", "extraLife", "extraMissile",
              "defaultWeaponSound", "greenWeaponSound", "forkWeaponSound"}) {
            sounds.push_back(std::make_unique<Sound>(formatString("%s.ogg", name), false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
        addStreakAndBeamResources();
    }

    // The art and sounds of the streak, ray and beam weapons, unless a
    // fixture has entered them already.
    void addStreakAndBeamResources() {
        textures->addOnce("bulletGatling", 48, 8, 2);
        textures->addOnce("thickLaser", 96, 16, 1);
        textures->addOnce("lightning", 128, 32, 1);
        textures->addOnce("plasmaSmooth", 128, 32, 1);
        textures->addOnce("plasmaNoise", 128, 32, 1);
        if (!textures->resources.find("laser", false)) {
            const EffectTextures::Painter band = [](int, int, int, int) { return ~0u; };
            textures->addPainted("laser", 256, 16, {band, band, band, band});
        }
        for (const char* name : {"gatlingSound", "laserWeaponSound", "lightningMiss",
                                 "lightningHit", "plasmaMiss", "plasmaHit"}) {
            if (textures->resources.find(name, false)) continue;
            sounds.push_back(std::make_unique<Sound>(formatString("%s.ogg", name), false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
    }

    // Clients build the scenes of the story overlays that the campaign
    // opens: the story's resources join the index when the session starts,
    // after whatever the test's own set-up added.
    void addStoryResources() {
        if (!storyResources) storyResources = std::make_unique<StoryResources>(*textures);
    }

    // The server, of the game's class or of a test's (MeasuredServer).
    template <class Role = MyServer>
    Role& startServer(int gameType, int maxNodes = PlayerInfo::MAX_PLAYERS) {
        addStoryResources();
        auto role = std::make_unique<Role>(GAME_NAME, 3.6, "Host", gameType, maxNodes);
        Role& started = *role;
        server = std::move(role);
        attach(*server);
        server->startSession();
        THEROLE = nullptr;
        return started;
    }

    MyClient* addClient(const char* name, int gameType) {
        auto client = std::make_unique<MyClient>(GAME_NAME, 3.6, name, gameType);
        attach(*client);
        client->start(addressOf(*server));
        THEROLE = nullptr;
        clients.push_back(std::move(client));
        return clients.back().get();
    }

    // The fake clock, the engine's frame timer and the session time, one
    // frame on.
    void advanceClock() {
        FakeClock::ticks += static_cast<uint32_t>(FRAME * 1000.0 + 0.5);
        Jex& jex = engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += FRAME;
        ++jex._frameCount;
        time += FRAME;
    }

    // One frame: the server ticks first, then every client. Unless the test
    // plays the story, every scene of a client's story overlay is finished
    // before the client ticks, so the overlay ends as soon as it may close.
    void frame() {
        advanceClock();
        server->tick(time, FRAME);
        for (auto& client : clients) {
            if (!bPlayStory) finishStoryScenes(*client);
            client->tick(time, FRAME);
        }
    }

    void frames(int count) {
        for (int i = 0; i < count; ++i) frame();
    }

    // Runs frames until every client has joined and holds its record.
    bool joinAll() {
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        return joined();
    }

    bool joined() const { return allJoined(*server, clients); }

    // Stops the campaign in its idle state and closes the opening overlay,
    // for tests of a game that stands still at its start.
    void holdCampaign() {
        MyRootObject* root = rootOf(*server);
        as(server.get(), [&] {
            root->gameController->gotoState(GameController::STATE_IDLE, 0.0);
            root->closeContextOverlay();
        });
        frames(2);
    }

    template <class F>
    void as(NetRole* role, F code) {
        THEROLE = role;
        code();
        THEROLE = nullptr;
    }

    // The role's copy of the server's object, or null.
    template <class T>
    static T* mirror(const NetRole& role, const JexBase* object) {
        return object ? dynamic_cast<T*>(role.tryFindObject(object->objectUID)) : nullptr;
    }

    static MapView viewOf(const NetRole& role) {
        MapView view;
        for (const auto& [uid, object] : role.objectMap) {
            const auto* parent = static_cast<const JexBase*>(object->_parent);
            const auto* player = dynamic_cast<const PlayerInfo*>(object);
            view[uid] = {object->getClass()->name.str(), parent ? parent->objectUID : 0,
                         player ? player->_ownerHostUID : 0u, player ? player->_playerID : -1,
                         player ? player->_playerName.str() : std::string()};
        }
        return view;
    }

    void expectEveryPeerAgrees() {
        const MapView serverView = viewOf(*server);
        for (const auto& client : clients) {
            EXPECT_EQ(serverView, viewOf(*client));
            EXPECT_TRUE(server->netRandom == client->netRandom);
        }
    }

    ShipPlayers shipPlayers;
    std::unique_ptr<JexNetwork> network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    std::unique_ptr<Sound> beep;
    std::vector<std::unique_ptr<Sound>> sounds;
    std::unique_ptr<HudResources> hudResources;
    std::unique_ptr<StoryResources> storyResources;
    // The story overlays play their scenes instead of ending at once.
    bool bPlayStory = false;
    double time = 0.0;
    std::unique_ptr<MyServer> server;
    std::vector<std::unique_ptr<MyClient>> clients;
};
