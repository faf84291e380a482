#pragma once

#include <chrono>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "net/LanDiscoverySettings.h"
#include "session/ContextNetManager.h"
#include "support/GameSession.h"
#include "widgets/MenuButton.h"
#include "widgets/MessageLog.h"

// Session screens side by side in one process, each taking its turn as the
// program's one session screen, on a clock that moves 50 ms a frame while
// real time moves a little too, so that servers in other processes answer.
// Internet sessions speak real UDP on the loopback network.
class SessionScreens : public GameSession {
protected:
    struct Player {
        std::unique_ptr<ContextNetManager> screen;
        std::string keyword;
    };

    void SetUp() override {
        GameSession::SetUp();
        addGameResources();
        addStoryResources();
        global->_settings.maxPlayers = 4;
        // The map that shows where a matched peer lives.
        textures->add("worldmap", 512, 256, 1);
        textures->add("pushpin", 16, 16, 2);
    }

    void TearDown() override {
        players.clear();
        LanDiscoverySettings::setAddress(
            NetAddress(LanDiscoverySettings::DEFAULT_IP, LanDiscoverySettings::DEFAULT_PORT));
        GameSession::TearDown();
    }

    // A derived fixture's resources, which the story's then leave in place.
    virtual void addGameResources() {}

    // The settings keep the address as a socket address: family, then port
    // and IPv4 address in network byte order.
    void setMatchServer(const NetAddress& address) {
        uint8_t* bytes = global->_settings.matchServerAddress;
        std::memset(bytes, 0, sizeof global->_settings.matchServerAddress);
        bytes[0] = 2;
        bytes[2] = static_cast<uint8_t>(address.getPort() >> 8);
        bytes[3] = static_cast<uint8_t>(address.getPort());
        for (int i = 0; i < 4; ++i)
            bytes[4 + i] = static_cast<uint8_t>(address.getIP() >> (24 - 8 * i));
    }

    ContextNetManager* open(int gametype, bool bFriendsGame = false, bool bDoNotMatch = false,
                            const std::string& keyword = "") {
        useKeyword(keyword);
        players.push_back(
            {std::make_unique<ContextNetManager>(gametype, bFriendsGame, bDoNotMatch), keyword});
        global->_netManager = nullptr;
        return players.back().screen.get();
    }

    // One frame of every screen, each as the session screen of its program.
    void step() {
        FakeClock::ticks += static_cast<uint32_t>(FRAME * 1000.0 + 0.5);
        Jex& jex = engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += FRAME;
        time += FRAME;
        for (Player& player : players) {
            useKeyword(player.keyword);
            global->_netManager = player.screen.get();
            player.screen->update(time, FRAME);
        }
        global->_netManager = nullptr;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        afterFrame();
    }

    // After each frame: a fixture whose server runs a clock that it can move
    // on keeps it in step with the frames here.
    virtual void afterFrame() {}

    bool stepUntil(const std::function<bool()>& condition, int maxFrames) {
        for (int i = 0; i < maxFrames && !condition(); ++i) step();
        return condition();
    }

    void steps(int count) {
        for (int i = 0; i < count; ++i) step();
    }

    static std::vector<std::string> lines(const ContextNetManager& screen) {
        std::vector<std::string> result;
        for (const UString& line : screen._messageLog->_lines) result.push_back(line.str());
        return result;
    }

    static bool hasStatus(const ContextNetManager& screen, const std::string& text) {
        for (const std::string& line : lines(screen)) {
            if (line == text) return true;
        }
        return false;
    }

    static int playersOf(const NetRole* role) {
        MyRootObject* root = role ? rootOf(*role) : nullptr;
        return root ? root->countPlayers() : 0;
    }

    template <class Role>
    static int playersOf(const std::unique_ptr<Role>& role) {
        return playersOf(role.get());
    }

    std::vector<Player> players;

private:
    void useKeyword(const std::string& keyword) {
        char* field = global->_settings.gameKeyword;
        std::memset(field, 0, sizeof global->_settings.gameKeyword);
        keyword.copy(field, sizeof global->_settings.gameKeyword - 1);
    }
};
