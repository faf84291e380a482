#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "audio/SoundStream.h"
#include "bosses/BossChicken1.h"
#include "bosses/BossChicken2.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed2.h"
#include "bosses/BossChickenClothed3.h"
#include "bosses/BossMotherHen.h"
#include "bosses/BossSphereShip.h"
#include "bosses/BossUfo1.h"
#include "bosses/BossUfo2.h"
#include "bosses/BossUfo3.h"
#include "bosses/BossUfo4.h"
#include "bosses/BossYolkStar.h"
#include "campaign/BossRoster.h"
#include "enemies/Comet.h"
#include "hud/ContextHud.h"
#include "support/BossResources.h"
#include "support/EnemySession.h"

namespace {

using GC = GameController;

// Every wave of the campaign, started by the controller's own wave start on
// the server and its client, then shot down to the last enemy.
class CampaignWavesTest : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        bossResources = std::make_unique<BossResources>(*textures);
        textures->add("warningStrip", 64, 32, 1);
        for (const char* name : {"hyperspaceEngine", "hyperspaceEngineStop"}) {
            if (textures->resources.find(name, false)) continue;
            sounds.push_back(std::make_unique<Sound>(UString(name) + ".ogg", false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
        // Without a mixer a stream only holds its file's bytes.
        for (const char* name : {"musicGame1", "musicGame2", "musicGame3", "musicBossFight",
                                 "musicYolk", "musicWin", "musicTheme"}) {
            if (textures->resources.find(name, false)) continue;
            writeFile(std::string(name) + ".ogg", "OggS");
            music.push_back(std::make_unique<SoundStream>(UString(name) + ".ogg", true));
            textures->resources.addResource(name, music.back().get());
        }
    }

    void TearDown() override {
        THEROLE = nullptr;
        clients.clear();
        server.reset();
        music.clear();
        bossResources.reset();
        EnemySession::TearDown();
    }

    using Body = std::tuple<std::string, float, float, int, bool>;

    // Class, position, health and dormancy of every enemy, by UID.
    static std::map<int, Body> enemiesOf(const NetRole& role) {
        std::map<int, Body> enemies;
        for (const auto& [uid, object] : role.objectMap) {
            if (const auto* enemy = dynamic_cast<const Enemy*>(object)) {
                enemies[uid] = {enemy->getClass()->name.str(), enemy->position.x, enemy->position.y,
                                enemy->_health, enemy->_bDormant};
            }
        }
        return enemies;
    }

    void expectPeersAgree() {
        expectEveryPeerAgrees();
        const std::map<int, Body> onServer = enemiesOf(*server);
        const std::map<int, Body> onClient = enemiesOf(*client);
        ASSERT_EQ(onServer.size(), onClient.size());
        for (const auto& [uid, body] : onServer) {
            auto found = onClient.find(uid);
            ASSERT_NE(onClient.end(), found) << uid;
            const Body& copy = found->second;
            EXPECT_EQ(std::get<0>(body), std::get<0>(copy)) << uid;
            EXPECT_NEAR(std::get<1>(body), std::get<1>(copy), 1.0f) << uid;
            EXPECT_NEAR(std::get<2>(body), std::get<2>(copy), 1.0f) << uid;
            EXPECT_EQ(std::get<3>(body), std::get<3>(copy)) << uid;
            EXPECT_EQ(std::get<4>(body), std::get<4>(copy)) << uid;
        }
    }

    // Awake enemies that can be shot on the server (a boss that leads a
    // group among them; plain groups have no health).
    std::vector<Enemy*> targets() const {
        std::vector<Enemy*> found;
        for (const auto& [uid, object] : server->objectMap) {
            auto* enemy = dynamic_cast<Enemy*>(object);
            if (enemy && !enemy->_bDormant && !enemy->bDead && enemy->_health > 0) {
                found.push_back(enemy);
            }
        }
        return found;
    }

    static bool waveOver(const NetRole& role) {
        return rootOf(role)->gameController->waveLayer->_firstChild == nullptr;
    }

    template <class T>
    static int countOf(const NetRole& role) {
        int count = 0;
        for (const auto& [uid, object] : role.objectMap) {
            if (dynamic_cast<const T*>(object)) ++count;
        }
        return count;
    }

    // Sets the wave on both peers and lets the controller start it.
    void startWave(int planet, int waveInPlanet) {
        for (GC* c : {controllerOf(*server), controllerOf(*client)}) {
            c->planet = planet;
            c->waveInPlanet = waveInPlanet;
            c->wave = planet == 0 ? 0 : 1 + 10 * (planet - 1) + waveInPlanet;
        }
        as(server.get(), [&] { controller()->gotoState(GC::STATE_WAVE_START, 0.0); });
        frames(2);
    }

    // Shoots everything in play each frame until the wave layer is empty on
    // both peers; false when that took too long.
    bool killEverything(TestGun* gun) {
        for (int i = 0; i < 4000; ++i) {
            if (waveOver(*server) && waveOver(*client)) return true;
            for (Enemy* enemy : targets()) shoot(gun, enemy, 1000000);
            frame();
            // While things fly, a client may show a fast one a frame ahead
            // of the server; the objects and the shared draws must agree.
            if (i % 50 == 0) {
                expectEveryPeerAgrees();
                if (HasFailure()) return false;
            }
        }
        return waveOver(*server) && waveOver(*client);
    }

    // How many bosses of the planet's class are in play on the peer.
    static int bossesOf(int planet, const NetRole& role) {
        using Counter = int (*)(const NetRole&);
        static const Counter kBossCount[] = {
            countOf<BossChicken1>,        countOf<BossUfo1>, countOf<BossMotherHen>,
            countOf<BossChickenClothed1>, countOf<BossUfo2>, countOf<BossSphereShip>,
            countOf<BossChicken2>,        countOf<BossUfo3>, countOf<BossChickenClothed2>,
            countOf<BossChicken3>,        countOf<BossUfo4>, countOf<BossChickenClothed3>,
            countOf<BossYolkStar>};
        return kBossCount[planet](role);
    }

    std::vector<std::unique_ptr<SoundStream>> music;
    std::unique_ptr<BossResources> bossResources;
};

TEST_F(CampaignWavesTest, EveryWaveSpawnsAlikeOnBothPeersAndIsClearedByShootingEverything) {
    // Comets on planet 5 by wave of the planet.
    const std::vector<int> comets = {20, 22, 24, 26, 28, 31, 33, 35, 37};
    TestGun* gun = makeGun();
    for (int planet = 0; planet < 13; ++planet) {
        const int waves = planet == 0 ? 1 : 10;
        for (int w = 0; w < waves; ++w) {
            const int wave = planet == 0 ? 0 : 1 + 10 * (planet - 1) + w;
            SCOPED_TRACE("wave " + std::to_string(wave));
            startWave(planet, w);
            ASSERT_EQ(GC::STATE_WAVE_START, controllerOf(*client)->state);
            expectPeersAgree();
            if (HasFailure()) return;
            const int spawned = controller()->waveStats.enemiesSpawned.get();
            if (wave == 16) {
                EXPECT_EQ(0, spawned);
                EXPECT_EQ("CLOSED FOR RENOVATION",
                          controllerOf(*client)->hud->messageLine(2)->text.str());
            } else {
                EXPECT_GT(spawned, 0);
            }
            if (planet == 5 && w < 9) {
                EXPECT_EQ(comets[size_t(w)], countOf<Comet>(*server));
            }
            if (w == waves - 1) {
                const int bosses = BossRoster::bossesOf(planet).count;
                EXPECT_EQ(bosses, bossesOf(planet, *server));
                EXPECT_EQ(bosses, bossesOf(planet, *client));
            }
            ASSERT_TRUE(killEverything(gun));
            as(server.get(), [&] { controller()->gotoState(GC::STATE_IDLE, 0.0); });
            frames(2);
        }
    }
}

}  // namespace
