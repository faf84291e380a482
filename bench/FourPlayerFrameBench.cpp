#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "AllocationCounter.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyGroup.h"
#include "game/GameController.h"
#include "gfx/FontQuad.h"
#include "support/CampaignResources.h"
#include "support/GameSession.h"

namespace {

using Clock = std::chrono::steady_clock;

// The program's frame period.
constexpr double kFramePeriod = 0.015;
// The wave with the most enemies in play at once (BM_PeakEnemiesPerWave
// names it): wave 118, planet 12's eighth wave.
constexpr int kFullestPlanet = 12;
constexpr int kFullestWaveInPlanet = 7;
// Long enough for every stream of the wave to let its enemies in.
constexpr int kWarmUpFrames = 700;
// The measured frames, with every player firing all the way: about four
// seconds of play, short enough that the wave is still full at the end.
constexpr int kMeasuredFrames = 250;

// A four-player game in one process: the server and four client roles on the
// emulated loopback link, each client a player of its own (as four programs
// of a network game are), the whole campaign's resources registered and the
// graphics headless, so drawing walks, culls and fills vertices up to the
// point where a device would take them.
class FourPlayerGame : public GameSession {
public:
    // The tests' session fixture, used for its set-up alone: no test runs.
    void TestBody() override {}

    bool start() {
        SetUp();
        makeFonts();
        campaignResources = std::make_unique<CampaignResources>(*textures);
        startServer(NetHost::GAME_LAN);
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) addClient(name, NetHost::GAME_LAN);
        if (!joinAll()) return false;
        holdCampaign();
        return true;
    }

    void stop() {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        campaignResources.reset();
        if (global) {
            global->_fontTiny = global->_fontSmall = global->_fontSmallOutline = nullptr;
            global->_fontMedium = global->_fontLarge = nullptr;
        }
        fonts.clear();
        TearDown();
    }

    // Made fonts of blank glyphs in every slot the game draws text with.
    void makeFonts() {
        struct Slot {
            const char* name;
            int height;
            FontQuad** slot;
        };
        for (const Slot& s :
             {Slot{"tiny", 6, &global->_fontTiny}, Slot{"small", 8, &global->_fontSmall},
              Slot{"smallOutline", 8, &global->_fontSmallOutline},
              Slot{"medium", 12, &global->_fontMedium}, Slot{"large", 20, &global->_fontLarge}}) {
            auto font = std::make_unique<FontQuad>();
            font->addSourceTexture(textures->add(s.name, 8, s.height, 94), 33);
            font->bUseStringCache = 0;
            *s.slot = font.get();
            fonts.push_back(std::move(font));
        }
    }

    void startWave(int planet, int waveInPlanet) {
        std::vector<GameController*> controllers{rootOf(*server)->gameController};
        for (auto& c : clients) controllers.push_back(rootOf(*c)->gameController);
        for (GameController* c : controllers) {
            c->planet = planet;
            c->waveInPlanet = waveInPlanet;
            c->wave = 1 + 10 * (planet - 1) + waveInPlanet;
        }
        as(server.get(),
           [&] { controllers.front()->gotoState(GameController::STATE_WAVE_START, 0.0); });
    }

    void holdFire(bool down) { input()._mouseButtons[0] = down ? 1 : 0; }

    // The seconds spent in each part of the frames run so far.
    struct Times {
        double serverTick = 0.0;
        double serverDraw = 0.0;
        double clientTicks = 0.0;
        double clientDraws = 0.0;
        // The first client's tick and draw: with the server, what the
        // hosting program of a network game runs.
        double hostClient = 0.0;
    };

    // One frame as the programs run it: every role ticks, then every role
    // draws.
    void step(Times& times) {
        advance();
        auto mark = Clock::now();
        auto lap = [&mark] {
            const auto now = Clock::now();
            const double took = std::chrono::duration<double>(now - mark).count();
            mark = now;
            return took;
        };
        server->tick(time, kFramePeriod);
        times.serverTick += lap();
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i]->tick(time, kFramePeriod);
            const double took = lap();
            times.clientTicks += took;
            if (i == 0) times.hostClient += took;
        }
        server->draw();
        times.serverDraw += lap();
        for (std::size_t i = 0; i < clients.size(); ++i) {
            clients[i]->draw();
            const double took = lap();
            times.clientDraws += took;
            if (i == 0) times.hostClient += took;
        }
    }

    void untimedStep() {
        Times ignored;
        step(ignored);
    }

    int verticesThisFrame() { return engine()._frameStats[STAT_VERTICES]; }

    int enemiesInPlay() const {
        int count = 0;
        for (const auto& [uid, object] : server->objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (enemy && !enemy->_bDormant && !enemy->bDead &&
                !dynamic_cast<const EnemyGroup*>(enemy))
                ++count;
        }
        return count;
    }

    int objects() const { return int(server->objectMap.size()); }

private:
    // The fake clock, the engine's frame timer and the session time, one
    // program frame on.
    void advance() {
        FakeClock::ticks += static_cast<uint32_t>(kFramePeriod * 1000.0 + 0.5);
        Jex& jex = engine();
        jex._frameTimer._prevTick = jex._frameTimer._lastTick;
        jex._frameTimer._lastTick += kFramePeriod;
        ++jex._frameCount;
        std::fill(std::begin(jex._frameStats), std::end(jex._frameStats), 0);
        time += kFramePeriod;
    }

    std::vector<std::unique_ptr<FontQuad>> fonts;
    std::unique_ptr<CampaignResources> campaignResources;
};

// One whole frame of the fullest wave with four players firing: the server's
// tick, the four clients' ticks and every role's draw submission, as four
// programs on one machine run them between them. The counters split the
// frame into the server's tick, the four clients' ticks and all draws, and
// give what the hosting program alone runs (the server and one client) in
// milliseconds and as a share of the frame period, with the allocations and
// the vertices submitted per frame.
void BM_FourPlayerFullestWaveFrame(benchmark::State& state) {
    FourPlayerGame game;
    if (!game.start()) {
        state.SkipWithError("the four players did not join");
        game.stop();
        return;
    }
    game.startWave(kFullestPlanet, kFullestWaveInPlanet);
    for (int i = 0; i < kWarmUpFrames; ++i) game.untimedStep();
    state.counters["enemies at start"] = game.enemiesInPlay();
    game.holdFire(true);
    FourPlayerGame::Times times;
    long vertices = 0;
    const long allocationsBefore = allocationCount();
    for (auto _ : state) {
        game.step(times);
        vertices += game.verticesThisFrame();
    }
    const long allocations = allocationCount() - allocationsBefore;
    game.holdFire(false);
    const double frames = double(state.iterations());
    const double host = times.serverTick + times.serverDraw + times.hostClient;
    state.counters["enemies at end"] = game.enemiesInPlay();
    state.counters["objects at end"] = game.objects();
    state.counters["server tick ms"] = 1e3 * times.serverTick / frames;
    state.counters["client ticks ms"] = 1e3 * times.clientTicks / frames;
    state.counters["draws ms"] = 1e3 * (times.serverDraw + times.clientDraws) / frames;
    state.counters["host ms"] = 1e3 * host / frames;
    state.counters["host % of frame"] = 100.0 * host / frames / kFramePeriod;
    state.counters["all % of frame"] =
        100.0 * (times.serverTick + times.serverDraw + times.clientTicks + times.clientDraws) /
        frames / kFramePeriod;
    state.counters["allocs/frame"] = double(allocations) / frames;
    state.counters["vertices/frame"] = double(vertices) / frames;
    game.stop();
}
BENCHMARK(BM_FourPlayerFullestWaveFrame)
    ->Iterations(kMeasuredFrames)
    ->Unit(benchmark::kMillisecond);

}  // namespace
