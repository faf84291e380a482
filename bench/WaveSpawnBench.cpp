#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "campaign/PlayerInfo.h"
#include "campaign/WaveFrame.h"
#include "campaign/WaveTable.h"
#include "core/Jex.h"
#include "enemies/EnemyGroup.h"
#include "enemies/EnemyGroupStream.h"
#include "language/Language.h"
#include "support/BossResources.h"
#include "support/EnemyResources.h"
#include "support/GameWorld.h"
#include "support/InstalledService.h"
#include "world/ReplicatedSpawn.h"

namespace {

constexpr double kFrame = 1.0 / 60.0;
constexpr int kWaves = 121;
// The wave with the most enemies in play at once: wave 118, three wandering
// grids of twenty chickens.
constexpr int kFullestPlanet = 12;
constexpr int kFullestWaveInPlanet = 7;

// A server role's game world, in which the controller's own spawners build
// waves inside a body that every peer runs.
class WaveWorld {
public:
    WaveWorld() : _resources(world.textures), _bossResources(world.textures) {
        // Frames longer than this are cut to it; a bare engine cuts to 0.
        JEX->maxFrameDuration = 0.1;
        _language.currentLanguage = 0;
        _installedLanguage.emplace(JEX->_language, _language);
        world.role->root = world.root;
        world.asEveryPeer([&] {
            // The server ticks the play field only while a player is there.
            auto* player = ReplicatedSpawn::make<PlayerInfo>();
            world.root->playerInfoList->addChild(player);
        });
    }
    ~WaveWorld() {
        world.role->root = nullptr;
        _installedLanguage.reset();
    }

    // The wave's stream, filled by the spawner of the wave's kind and put
    // into the wave layer, as the wave start does.
    EnemyGroupStream* spawn(int planet, int waveInPlanet) {
        EnemyGroupStream* stream = nullptr;
        world.asEveryPeer([&] {
            GameController* controller = world.controller;
            controller->planet = planet;
            controller->waveInPlanet = waveInPlanet;
            controller->wave = planet == 0 ? 0 : 1 + 10 * (planet - 1) + waveInPlanet;
            stream = ReplicatedSpawn::make<EnemyGroupStream>();
            stream->setRelease(0.0, 0.001, 0.001);
            ReplicatedSpawn::announce(stream);
            switch (WaveTable::kindOf(planet, waveInPlanet, controller->wavesPerPlanet[planet])) {
                case WaveTable::WAVE_BOSS:
                    controller->spawnBossWave(stream);
                    break;
                case WaveTable::WAVE_COMET:
                    controller->spawnCometWave(stream);
                    break;
                case WaveTable::WAVE_METEOR:
                    controller->spawnMeteorWave(stream);
                    break;
                case WaveTable::WAVE_BONUS:
                    controller->spawnBonusWave(stream);
                    break;
                default:
                    controller->spawnWave(stream);
                    break;
            }
            controller->waveLayer->netAddChild(stream);
        });
        return stream;
    }

    void clear() {
        world.asEveryPeer([&] { world.controller->waveLayer->releaseChildren(); });
    }

    void tick(double t) {
        Jex& engine = *JEX;
        engine._frameTimer._prevTick = engine._frameTimer._lastTick;
        engine._frameTimer._lastTick += kFrame;
        THEROLE = world.role.get();
        world.root->tick(t, kFrame);
        world.role->clearCommands();
        THEROLE = nullptr;
    }

    // Enemies awake in the play field, not counting the groups that lead
    // them.
    int enemiesInPlay() const {
        int inPlay = 0;
        for (const auto& [uid, object] : world.role->objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (enemy && !enemy->_bDormant && !dynamic_cast<const EnemyGroup*>(enemy)) ++inPlay;
        }
        return inPlay;
    }

    GameWorld world{true};

private:
    Language _language;
    std::optional<InstalledService<Language>> _installedLanguage;
    EnemyResources _resources;
    BossResources _bossResources;
};

int planetOf(int wave) {
    return wave == 0 ? 0 : (wave - 1) / 10 + 1;
}
int waveInPlanetOf(int wave) {
    return wave == 0 ? 0 : (wave - 1) % 10;
}

// The time to build one wave of the campaign, by global wave number; the
// slowest shows as the largest time.
void BM_SpawnWave(benchmark::State& state) {
    const int wave = int(state.range(0));
    WaveWorld world;
    for (auto _ : state) {
        world.spawn(planetOf(wave), waveInPlanetOf(wave));
        state.PauseTiming();
        world.clear();
        state.ResumeTiming();
    }
    state.SetLabel("wave " + std::to_string(wave));
}
BENCHMARK(BM_SpawnWave)->DenseRange(0, kWaves - 1)->Unit(benchmark::kMicrosecond);

// Every wave of the campaign once per iteration; the label names the wave
// that took longest to build.
void BM_SpawnEveryWave(benchmark::State& state) {
    WaveWorld world;
    int slowest = 0;
    double slowestSeconds = 0.0;
    for (auto _ : state) {
        for (int wave = 0; wave < kWaves; ++wave) {
            const auto begin = std::chrono::steady_clock::now();
            world.spawn(planetOf(wave), waveInPlanetOf(wave));
            const std::chrono::duration<double> took = std::chrono::steady_clock::now() - begin;
            if (took.count() > slowestSeconds) {
                slowestSeconds = took.count();
                slowest = wave;
            }
            state.PauseTiming();
            world.clear();
            state.ResumeTiming();
        }
    }
    state.SetLabel("slowest: wave " + std::to_string(slowest));
    state.counters["slowest us"] = slowestSeconds * 1e6;
}
BENCHMARK(BM_SpawnEveryWave)->Unit(benchmark::kMillisecond);

// Every wave of the campaign played for twenty seconds with nobody firing;
// the label names the wave with the most enemies in play at once, the one
// that the frame benchmarks measure.
void BM_PeakEnemiesPerWave(benchmark::State& state) {
    WaveWorld world;
    int fullest = 0;
    int fullestPeak = 0;
    for (auto _ : state) {
        for (int wave = 0; wave < kWaves; ++wave) {
            world.spawn(planetOf(wave), waveInPlanetOf(wave));
            double t = 0.0;
            int peak = 0;
            for (int i = 0; i < 1200; ++i) {
                world.tick(t += kFrame);
                peak = std::max(peak, world.enemiesInPlay());
            }
            if (peak > fullestPeak) {
                fullestPeak = peak;
                fullest = wave;
            }
            world.clear();
        }
    }
    state.SetLabel("fullest: wave " + std::to_string(fullest));
    state.counters["enemies"] = fullestPeak;
}
BENCHMARK(BM_PeakEnemiesPerWave)->Iterations(1)->Unit(benchmark::kSecond);

// One server frame of the fullest wave once every enemy is in play.
void BM_FullestWaveFrame(benchmark::State& state) {
    WaveWorld world;
    world.spawn(kFullestPlanet, kFullestWaveInPlanet);
    double t = 0.0;
    // Long enough for every stream to let its chickens in.
    for (int i = 0; i < 600; ++i) world.tick(t += kFrame);
    state.counters["enemies"] = world.enemiesInPlay();
    for (auto _ : state) world.tick(t += kFrame);
}
BENCHMARK(BM_FullestWaveFrame)->Unit(benchmark::kMicrosecond);

}  // namespace
