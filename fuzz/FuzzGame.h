#pragma once

// The loaded game for the fuzz targets that play a hostile peer: the engine
// with its start-up services, the application object, every resource of the
// generated set loaded from the archive that the fuzz build makes, and the
// game's roles on the emulated loopback link. The engine and the resources
// are made before the first input and kept for the whole run; the roles are
// made afresh for every input, from the same clock and random seed, so that
// a saved input reproduces when it runs alone.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "FuzzScratch.h"
#include "campaign/CampaignPlayers.h"
#include "campaign/MyClient.h"
#include "campaign/MyRootObject.h"
#include "campaign/MyServer.h"
#include "campaign/PlayerInfo.h"
#include "campaign/ShipPlayers.h"
#include "core/GameInfo.h"
#include "core/Jex.h"
#include "core/ObjectListNode.h"
#include "core/Packet.h"
#include "core/TimeKeeper.h"
#include "cutscenes/OverlayStack.h"
#include "files/FileManager.h"
#include "files/MemoryIniFile.h"
#include "files/ResourceManager.h"
#include "input/JexInput.h"
#include "language/Language.h"
#include "net/JexNetwork.h"
#include "net/Node.h"
#include "screens/MenuGlobal.h"
#include "shell/ContextManager.h"
#include "shell/Global.h"
#include "shell/Loader.h"
#include "support/GameRoles.h"
#include "support/MenuGlobalWithoutMenu.h"

namespace fuzzgame {

constexpr double kFrame = 0.05;
// The seed of the process-wide random generator at the start of every input:
// it draws host UIDs and the session's first object UIDs.
constexpr unsigned kRandomSeed = 4711;

// The engine's clock moves only when a frame says so.
inline uint32_t clockTicks = 1000;
inline uint32_t clockNow() {
    return clockTicks;
}
inline void clockSleep(int32_t milliseconds) {
    clockTicks += static_cast<uint32_t>(milliseconds);
}

// The engine, the application object and every loaded resource. The user's
// folder is the target's scratch folder (FuzzScratch.h).
class LoadedGame {
public:
    static LoadedGame& instance() {
        static LoadedGame game;
        return game;
    }

    // Everything of the engine's time that a role reads: the role's clock,
    // the engine's frame timer and count, and the session time.
    struct Clock {
        uint32_t ticks;
        double prevTick;
        double lastTick;
        int frameCount;
        double time;
    };

    Clock clock() const {
        return {clockTicks, engine._frameTimer._prevTick, engine._frameTimer._lastTick,
                engine._frameCount, time};
    }

    // Every input starts at a clock of its own state, so that it plays the
    // same whichever inputs ran before it.
    void setClock(const Clock& clock) {
        clockTicks = clock.ticks;
        engine._frameTimer._prevTick = clock.prevTick;
        engine._frameTimer._lastTick = clock.lastTick;
        engine._frameCount = clock.frameCount;
        time = clock.time;
    }

    // The role's clock, the engine's frame timer and the session time, one
    // frame on.
    void advanceClock() {
        clockTicks += static_cast<uint32_t>(kFrame * 1000.0 + 0.5);
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += kFrame;
        ++engine._frameCount;
        time += kFrame;
    }

    // The newest engine object, for checkObjectsLeft.
    const BasicLink* newestObject() const { return engine._allObjects._lastChild; }

    // The roles of an input go with every object that they made; an engine
    // object left behind would reach the next input, so it stops the run.
    // New objects join the end of the engine's list, so only those after
    // the newest one before the input are counted, whatever the list holds.
    void checkObjectsLeft(const BasicLink* newestBefore) const {
        int left = 0;
        for (const BasicLink* node = engine._allObjects._lastChild; node && node != newestBefore;
             node = node->_prev)
            ++left;
        if (left == 0) return;
        std::fprintf(stderr, "The destroyed roles left %d engine objects behind:", left);
        BasicLink* node = engine._allObjects._lastChild;
        for (int i = 0; i < left && node; ++i, node = node->_prev) {
            const JexBase* object = static_cast<ObjectListNode*>(node)->owner;
            std::fprintf(stderr, " %s", object->getClass()->name.c_str());
        }
        std::fprintf(stderr, "\n");
        std::abort();
    }

    double time = 0.0;
    Jex engine;
    // The clock once the program has loaded, where every session starts.
    Clock loadedClock{};
    // The players' answer to the campaign, as the program installs it.
    ShipPlayers shipPlayers;

private:
    LoadedGame() {
        CampaignPlayers::install(&shipPlayers);
        makeUserFolder();
        JEX = &engine;
        // The engine owns its services and deletes them when the run ends.
        engine._fileManager = std::make_unique<FileManager>(true);
        engine._config =
            std::make_unique<MemoryIniFile>((_userFolder / "fuzz.cfg").string().c_str());
        engine._config->setBool("JexInput", "bTrackMouse", false);
        engine._config->setBool("JexInput", "bTrackJoystick", false);
        engine._timeKeeper = std::make_unique<TimeKeeper>(clockNow, clockSleep);
        engine._input = std::make_unique<JexInput>();
        engine._language = std::make_unique<Language>();
        engine._resourceManager = std::make_unique<ResourceManager>();
        engine.defaultLanguage = 0;
        // The program finds its archives in the current folder: the one that
        // the fuzz build made them in while they load. The fuzzer's own
        // paths may be relative to the folder it was started in.
        const std::filesystem::path started = std::filesystem::current_path();
        if (chdir(ZRK_FUZZ_RUN_DIR) != 0) {
            std::perror(ZRK_FUZZ_RUN_DIR);
            std::abort();
        }
        // The roles find the fonts, settings and screen stack through the
        // application object, without its menus.
        GLOBAL = new MenuGlobalWithoutMenu();
        GLOBAL->initPreLoader();
        loadResources();
        std::filesystem::current_path(started);
        engine._language->setCurrentLanguage(0);
        engine._network = std::make_unique<JexNetwork>();
        engine._network->bEmulateLocalhost = true;
        loadedClock = clock();
    }

    // Every loading step but the last, which would open the menus.
    static void loadResources() {
        auto* loader = static_cast<Loader*>(GLOBAL->_contextManager->getTopContext());
        for (int i = 0; i + 1 < loader->_numSteps; ++i) loader->loadStuff(false);
    }

    void makeUserFolder() {
        _userFolder = fuzzscratch::folder();
        setenv("HOME", fuzzscratch::folder(), 1);
        unsetenv("U3_APP_DATA_PATH");
    }

    std::filesystem::path _userFolder;
};

// A LAN game in one process: the server and its joined clients (one per
// player), running from the clock the program loaded at. The first client is
// the one the fuzz targets play against the server, or stand in for.
class Session : public GameRoles {
public:
    explicit Session(int players = 1) : _game(LoadedGame::instance()) {
        _game.setClock(_game.loadedClock);
        std::srand(kRandomSeed);
        server = std::make_unique<MyServer>(GAME_NAME, 3.6, "Host", NetHost::GAME_LAN,
                                            PlayerInfo::MAX_PLAYERS);
        attach(*server);
        server->startSession();
        THEROLE = nullptr;
        static const char* const kNames[PlayerInfo::MAX_PLAYERS] = {"Pilot", "Wingman", "Third",
                                                                    "Fourth"};
        for (int i = 0; i < players; ++i) {
            clients.push_back(
                std::make_unique<MyClient>(GAME_NAME, 3.6, kNames[i], NetHost::GAME_LAN));
            attach(*clients.back());
            clients.back()->start(addressOf(*server));
            THEROLE = nullptr;
        }
        for (int i = 0; i < 200 && !joined(); ++i) frame();
        if (!joined()) {
            std::fprintf(stderr, "The clients did not join the fuzz session.\n");
            std::abort();
        }
    }

    ~Session() {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        THEROLE = nullptr;
    }

    bool joined() const { return allJoined(*server, clients); }

    MyClient& client() const { return *clients.front(); }

    // The first client's node on the server.
    Node* clientNode() const {
        for (BasicLink* link = server->nodes._firstChild; link; link = link->_next) {
            auto* node = static_cast<Node*>(link);
            if (!link->isSkipped() && node->nodeUID == client().hostUID) return node;
        }
        return nullptr;
    }

    // One frame of every role; unless the story plays, the clients' story
    // scenes end at once.
    void frame() {
        _game.advanceClock();
        server->tick(_game.time, kFrame);
        for (auto& client : clients) {
            if (!bPlayStory) finishStoryScenes(*client);
            client->tick(_game.time, kFrame);
        }
    }

    std::unique_ptr<MyServer> server;
    std::vector<std::unique_ptr<MyClient>> clients;
    // The clients' story overlays play their scenes.
    bool bPlayStory = false;

private:
    LoadedGame& _game;
};

// The input's bytes as one message of the network's format.
inline std::unique_ptr<Packet> messageOf(const uint8_t* data, size_t size) {
    auto packet = std::make_unique<Packet>(Packet::NETWORK, static_cast<int>(size));
    packet->doBytes(const_cast<uint8_t*>(data), static_cast<int>(size));
    packet->rewindToRead();
    return packet;
}

}  // namespace fuzzgame
