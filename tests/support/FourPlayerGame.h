#pragma once

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstddef>
#include <iterator>
#include <memory>
#include <random>
#include <vector>

#include "campaign/GameController.h"
#include "core/HeldCost.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleFood.h"
#include "enemies/Enemy.h"
#include "enemies/EnemyGroup.h"
#include "gfx/FontQuad.h"
#include "net/Server.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "shell/Global.h"
#include "shell/HighScoreRecord.h"
#include "support/CampaignResources.h"
#include "support/GameSession.h"
#include "support/MeasuredRole.h"
#include "support/ShipRing.h"
#include "weapons/BulletBeam.h"
#include "world/ReplicatedSpawn.h"

// The campaign's heaviest fights flown by four players in one process, for
// the frame benchmarks and for the tests that measure what such a game holds.
namespace fourplayer {

using Clock = std::chrono::steady_clock;

// The program's frame period: the frame timer's for the default settings.
inline const double kFramePeriod = Global::framePeriod(HighScoreRecord::DEFAULT_MAX_FPS);
constexpr int kPlayers = 4;
// The weapons' top power level.
constexpr int kFullPower = 20;
// Longer than any run: the ships stay in play.
constexpr double kInvincibleSeconds = 3600.0;
// The frames that last this long in play.
inline int framesOf(double seconds) {
    return int(std::lround(seconds / kFramePeriod));
}
// Long enough for every stream of a wave to let its enemies in.
inline const int kWarmUpFrames = framesOf(10.5);
// The first frames of fire, before shots reach the enemies, are not the
// busiest.
inline const int kOpeningFireFrames = framesOf(0.9);

// One fight that four players fly: a campaign wave, each player's weapon,
// and whether the players launch super missiles and pickups fall.
struct Fight {
    int planet;
    int waveInPlanet;
    std::array<int, kPlayers> weapons;
    bool bMissiles;
    bool bPickups;
};

// The wave with the most enemies in play at once (BM_PeakEnemiesPerWave
// names it): wave 118, planet 12's eighth wave, against the four weapons
// that fire projectiles, at full power.
const Fight kFullestWave{
    12, 7, {ION_BLASTER, NEUTRON_GUN, VULCAN_CHAINGUN, UTENSIL_POKER}, false, false};

// The heaviest boss fight: planet 9's last wave (wave 90), four boss chickens
// at once. Flown by these players against every boss of the campaign, it
// took the most time, submitted the most vertices and kept the most effects
// alive. Every player is on a beam weapon at full power, the two kinds
// shared out, missiles are launched in turn and pickups fall.
const Fight kHeaviestBossFight{
    9, 9, {LIGHTNING_FRIER, PLASMA_RIFLE, LIGHTNING_FRIER, PLASMA_RIFLE}, true, true};

// Each player's own hand on the mouse: its ship weaves in its own quarter of
// the field, and the players' paths differ in speed and phase.
struct Pilot {
    float laneX;
    float speed;
    float phase;

    Vec3 aimAt(double t) const {
        const float s = float(t) * speed + phase;
        return Vec3(laneX + 70.0f * std::sin(s), -120.0f + 60.0f * std::sin(0.7f * s + 1.0f), 0.0f);
    }
};
constexpr std::array<Pilot, kPlayers> kPilots{
    {{-270.0f, 1.3f, 0.0f}, {-90.0f, 1.1f, 1.6f}, {90.0f, 1.7f, 3.1f}, {270.0f, 0.9f, 4.7f}}};
// The share of the way to its aim that a pointer moves in a frame: the
// ship follows one ping behind, so a hand that corrects slowly does not
// overshoot.
constexpr float kSteer = 0.2f;
// Each player launches a missile every few seconds, one after another.
constexpr double kMissileInterval = 2.0;
// The button is held for this long, longer than a network period, so that
// the press reaches the server.
constexpr double kMissilePress = 0.2;
// A pickup falls from the top as often as this.
constexpr double kPickupInterval = 0.2;

// A four-player game in one process: the server and four client roles on the
// emulated loopback link, each client a player of its own (as four programs
// of a network game are), the whole campaign's resources registered and the
// graphics headless, so drawing walks, culls and fills vertices up to the
// point where a device would take them. Each player has its own input: its
// client reads the engine's input only while it ticks, and the game sets it
// for that player just before.
class FourPlayerGame : public GameSession {
public:
    // The tests' session fixture, used for its set-up alone: no test runs.
    void TestBody() override {}

    bool start() {
        SetUp();
        makeFonts();
        campaignResources = std::make_unique<CampaignResources>(*textures);
        addMissileResources();
        measured = &startServer<MeasuredServer>(NetHost::GAME_LAN);
        for (const char* name : {"Ann", "Bob", "Cid", "Dee"}) addClient(name, NetHost::GAME_LAN);
        if (!joinAll()) return false;
        holdCampaign();
        return flyInvincible();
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

    // Every player takes the fight's weapon at full power and, when the
    // fight has missiles, a full rack of them; then the wave starts.
    void startFight(const Fight& fight) {
        _fight = fight;
        as(server.get(), [&] {
            int i = 0;
            forEachPlayer(*server, [&](PlayerInfo& player) {
                player.ship()->setWeapon(fight.weapons[size_t(i++)], kFullPower);
                if (fight.bMissiles) player.setSuperWeaponCount(PlayerInfo::MAX_MISSILES);
            });
        });
        std::vector<GameController*> controllers{rootOf(*server)->gameController};
        for (auto& c : clients) controllers.push_back(rootOf(*c)->gameController);
        for (GameController* c : controllers) {
            c->planet = fight.planet;
            c->waveInPlanet = fight.waveInPlanet;
            c->wave = fight.planet == 0 ? 0 : 1 + 10 * (fight.planet - 1) + fight.waveInPlanet;
        }
        as(server.get(),
           [&] { controllers.front()->gotoState(GameController::STATE_WAVE_START, 0.0); });
    }

    void holdFire(bool down) { bFire = down; }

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
            fly(i);
            mark = Clock::now();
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

    // What the server's game held and did in the last frame, and the effects
    // alive on the first client.
    struct Work {
        double playersAlive = 0.0;
        double playersFiring = 0.0;
        double shotsInFlight = 0.0;
        double beamsFiring = 0.0;
        double enemyShots = 0.0;
        double enemiesInPlay = 0.0;
        double enemyHits = 0.0;
        double kills = 0.0;
        double damage = 0.0;
        double missiles = 0.0;
        double pickups = 0.0;
        double effects = 0.0;
    };

    // Adds the last frame's work to the totals.
    void countWork(Work& work) {
        const GameController& game = *rootOf(*server)->gameController;
        forEachPlayer(*server, [&](PlayerInfo& player) {
            const PlayerObject* ship = player.ship();
            if (!ship || ship->state != PlayerObject::SHIP_PLAYING) return;
            work.playersAlive += 1.0;
            if (player.bFire && ship->mayFire(false)) work.playersFiring += 1.0;
            if (const Weapon* weapon = ship->weapon()) {
                for (const BasicLink* node = weapon->_firstChild; node; node = node->_next) {
                    const auto* beam = dynamic_cast<const BulletBeam*>(node);
                    if (beam && beam->_bFiring) work.beamsFiring += 1.0;
                }
            }
        });
        work.shotsInFlight += game.playerShotLayer->countChildren();
        work.enemyShots += game.enemyShotLayer->countChildren();
        work.enemiesInPlay += enemiesInPlay();
        work.pickups += game.collectibleLayer->countChildren();
        const CareerStats& stats = game.waveStats;
        work.enemyHits += stats.shotsImpacted.get() - _lastStats.shotsImpacted.get();
        work.kills += stats.enemiesKilled.get() - _lastStats.enemiesKilled.get();
        work.damage += stats.damageDealt.get() - _lastStats.damageDealt.get();
        work.missiles += stats.missilesUsed.get() - _lastStats.missilesUsed.get();
        takeStats();
        const GameController& seen = *rootOf(*clients.front())->gameController;
        for (const JexBase* layer : {seen.lowEffectLayer, seen.midEffectLayer, seen.topEffectLayer})
            work.effects += layer->countChildren();
    }

    // The statistics that the next frame's work counts from.
    void takeStats() {
        const CareerStats& stats = rootOf(*server)->gameController->waveStats;
        _lastStats.shotsImpacted.set(stats.shotsImpacted.get());
        _lastStats.enemiesKilled.set(stats.enemiesKilled.get());
        _lastStats.damageDealt.set(stats.damageDealt.get());
        _lastStats.missilesUsed.set(stats.missilesUsed.get());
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

    // What the first client and the server hold: what the bounds on a
    // peer's messages count.
    const HeldCost& clientHeld() const { return *clients.front()->heldCost(); }
    const HeldCost& serverHeld() const { return *server->heldCost(); }

    // The largest message of commands that the server has sent its clients:
    // what its play made it send in one network tick.
    int largestCommandMessage() const { return measured->largestCommandMessage; }
    // The clients that the server keeps: a client it dropped is gone.
    int clientsKept() const { return server->getNodeCount(); }

    // The length of the state that a client joining now would receive: the
    // server's whole object space.
    int joinStateBytes() {
        Packet state(Packet::NETWORK, Server::SNAPSHOT_CAPACITY);
        as(server.get(), [&] { server->writeFullState(&state); });
        return state.getLength();
    }

    // The effects alive on the first client.
    int effectsAlive() const {
        const GameController& seen = *rootOf(*clients.front())->gameController;
        int count = 0;
        for (const JexBase* layer : {seen.lowEffectLayer, seen.midEffectLayer, seen.topEffectLayer})
            count += layer->countChildren();
        return count;
    }

    // The enemies in play now keep their health from here on: one that has
    // lost half of it gets all of it back between frames, so that a boss
    // fight lasts the measured frames. Enemies that come later (a boss's
    // brood) die as they would.
    void keepEnemiesAlive() {
        for (const auto& [uid, object] : server->objectMap) {
            const auto* enemy = dynamic_cast<const Enemy*>(object);
            if (enemy && !enemy->bDead && !dynamic_cast<const EnemyGroup*>(enemy))
                _kept.push_back({uid, enemy->_health});
        }
    }

    // Between frames: the blasters recharged before they overheat (so that
    // every player fires all the way), the kept enemies' health given back,
    // the missile racks refilled and a pickup dropped when one is due.
    void tend() {
        as(server.get(), [&] {
            forEachPlayer(*server, [](PlayerInfo& player) {
                PlayerObject* ship = player.ship();
                if (ship && ship->_blaster < 0.5f) ship->setBlaster(1.0f);
            });
            for (const Kept& kept : _kept) {
                auto* enemy = dynamic_cast<Enemy*>(server->tryFindObject(kept.uid));
                if (enemy && !enemy->bDead && enemy->_health < kept.health / 2)
                    enemy->setHealth(kept.health);
            }
            if (_fight.bMissiles) {
                forEachPlayer(*server, [](PlayerInfo& player) {
                    if (player._superWeaponCount.get() < PlayerInfo::MAX_MISSILES / 2)
                        player.setSuperWeaponCount(PlayerInfo::MAX_MISSILES);
                });
            }
            if (_fight.bPickups && time >= _nextPickup) {
                dropPickup();
                _nextPickup = time + kPickupInterval;
            }
        });
    }

private:
    struct Kept {
        int32_t uid;
        int health;
    };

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

    // What a super missile and its blast find by name.
    void addMissileResources() {
        textures->addOnce("superMissile", 32, 64, 4);
        for (const char* name : {"missileLaunch", "explosionMissile"}) {
            if (textures->resources.find(name, false)) continue;
            sounds.push_back(std::make_unique<Sound>(formatString("%s.ogg", name), false, 1));
            textures->resources.addResource(name, sounds.back().get());
        }
    }

    template <class F>
    static void forEachPlayer(const NetRole& role, F visit) {
        const MyRootObject* root = rootOf(role);
        for (BasicLink* node = root->playerInfoList->_firstChild; node; node = node->_next)
            visit(*static_cast<PlayerInfo*>(node));
    }

    // Runs frames until every ship is in play on the server, then keeps the
    // ring of each ship's spawn on every peer: false when a ship did not come
    // into play or a peer's copy wears no ring within a few seconds.
    bool flyInvincible() {
        auto held = [this] {
            bool bAll = true;
            for (NetRole* role : roles()) {
                forEachPlayer(*role, [&](PlayerInfo& player) {
                    PlayerObject* ship = player.ship();
                    bAll = ship && ship->state == PlayerObject::SHIP_PLAYING &&
                           holdInvincibility(*ship, kInvincibleSeconds) && bAll;
                });
            }
            return bAll;
        };
        for (int i = 0; i < 400; ++i) {
            if (held()) return true;
            untimedStep();
        }
        return false;
    }

    std::vector<NetRole*> roles() const {
        std::vector<NetRole*> all{server.get()};
        for (const auto& client : clients) all.push_back(client.get());
        return all;
    }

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

    // Player i's hand for the frame that its client is about to tick: the
    // pointer moves its ship towards the pilot's aim, the fire button is
    // held as the game says, and the missile button is pressed in turn.
    void fly(std::size_t i) {
        JexInput& hand = input();
        MyClient& client = *clients[i];
        PlayerInfo* player = rootOf(client)->findPlayerInfoByHostUID(client.hostUID);
        const PlayerObject* ship = player ? player->ship() : nullptr;
        hand._mouseDelta = Vec3();
        if (ship) {
            const Vec3 aim = kPilots[i].aimAt(time);
            hand._mouseDelta = Vec3(kSteer * (aim.x - ship->position.x),
                                    kSteer * (aim.y - ship->position.y), 0.0f);
        }
        hand._mouseButtons[0] = bFire ? 1 : 0;
        const double turn =
            std::fmod(time + double(i) * kMissileInterval / kPlayers, kMissileInterval);
        hand._mouseButtons[1] = bFire && _fight.bMissiles && turn < kMissilePress ? 1 : 0;
    }

    // Food or a coin from the top of the field, as an enemy's drop is made.
    void dropPickup() {
        GameController& game = *rootOf(*server)->gameController;
        std::uniform_real_distribution<float> across(-360.0f, 360.0f);
        const float x = across(_random);
        Collectible* item = nullptr;
        if (_random() % 2 == 0) {
            auto* food = ReplicatedSpawn::make<CollectibleFood>();
            food->construct(int(_random() % CollectibleFood::TYPE_COUNT), x, 320.0f, 0.0f);
            item = food;
        } else {
            auto* coin = ReplicatedSpawn::make<CollectibleCoin>();
            coin->construct(int(_random() % CollectibleCoin::TYPE_COUNT), x, 320.0f, 0.0f);
            item = coin;
        }
        ReplicatedSpawn::place(item, game.collectibleLayer);
    }

    std::vector<std::unique_ptr<FontQuad>> fonts;
    std::unique_ptr<CampaignResources> campaignResources;
    // The server, as the measuring class it was started as.
    const MeasuredServer* measured = nullptr;
    Fight _fight = kFullestWave;
    bool bFire = false;
    CareerStats _lastStats;
    std::vector<Kept> _kept;
    double _nextPickup = 0.0;
    std::mt19937 _random{4711};
};

}  // namespace fourplayer
