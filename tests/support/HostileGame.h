#pragma once

// A LAN game's server and one joined client in one process, on the emulated
// loopback link, over the program's loaded resources, for the tests that play
// a hostile server to the client.
#include <cstdlib>
#include <memory>
#include <optional>

#include "campaign/CampaignPlayers.h"
#include "campaign/MyClient.h"
#include "campaign/MyServer.h"
#include "campaign/PlayerInfo.h"
#include "campaign/ShipPlayers.h"
#include "core/GameInfo.h"
#include "net/JexNetwork.h"
#include "support/FakeClock.h"
#include "support/GameRoles.h"
#include "support/HostileMessages.h"
#include "support/InstalledService.h"
#include "support/LoaderFixture.h"

// The frames move a clock that moves only when told.
class HostileGameFixture : public LoaderFixture, public GameRoles {
protected:
    void SetUp() override {
        LoaderFixture::SetUp();
        CampaignPlayers::install(&shipPlayers);
        loadAll();
        network = std::make_unique<JexNetwork>();
        network->bEmulateLocalhost = true;
        installedNetwork.emplace(engine()._network, *network);
        std::srand(4711);
    }

    void TearDown() override {
        THEROLE = nullptr;
        client.reset();
        server.reset();
        installedNetwork.reset();
        network.reset();
        CampaignPlayers::install(nullptr);
        LoaderFixture::TearDown();
    }

    static constexpr double kFrame = 0.05;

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

    Enemy* enemyOnClient() const { return hostile::findEnemy(*client); }
    PlayerObject* shipOnClient() const { return hostile::findShip(*client); }

    std::unique_ptr<JexNetwork> network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    ShipPlayers shipPlayers;
    double time = 0.0;
    std::unique_ptr<MyServer> server;
    std::unique_ptr<MyClient> client;
};
