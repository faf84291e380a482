#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "bosses/YolkEgg.h"
#include "enemies/Chicken.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/EggShip.h"
#include "support/EnemySession.h"
#include "support/YolkHenSphereResources.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"

namespace {

constexpr uint32_t LASER = 1;
constexpr uint32_t FIRE = 2;
constexpr uint32_t ICE = 4;

// An enemy that records its hit and death calls on the peer where it runs.
class DamageSpy : public Enemy {
    JEX_DECLARE_CLASS()

public:
    void local_hit(float x, float y, float z, bool bLethal) override { hits.push_back(bLethal); }
    void local_die(GameObject* fromObject) override {
        ++deaths;
        Enemy::local_die(fromObject);
    }

    void local_attack(float x, float y, float z, int attackType) override { ++attacks; }

    std::vector<bool> hits;
    int deaths = 0;
    int attacks = 0;
};

}  // namespace

JEX_REGISTER_CLASS_HASHED(DamageSpy, Enemy, Creation::SENT);

namespace {

class EnemyDamageTest : public EnemySession {
protected:
    DamageSpy* spawnSpy(int health) {
        return buildInWave<DamageSpy>([&](DamageSpy& spy) {
            spy.construct();
            spy.setHealth(health);
        });
    }

    // Extra records in the server's list, so that it counts players in all.
    void setPlayerCount(int players) {
        JexBase* list = rootOf(*server)->playerInfoList;
        for (int i = list->countChildren(); i < players; ++i) {
            auto* extra = new PlayerInfo;
            list->addLast(extra);
            extras.push_back(extra);
        }
    }

    void dropExtraPlayers() {
        for (PlayerInfo* extra : extras) extra->release();
        extras.clear();
    }

    void TearDown() override {
        dropExtraPlayers();
        EnemySession::TearDown();
    }

    std::vector<PlayerInfo*> extras;
};

// The scale of the circle struck, the damage type against the masks, then
// the difficulty and the number of players; the result truncated.
TEST_F(EnemyDamageTest, DamageFollowsMasksDifficultyAndPlayerCount) {
    struct Case {
        const char* name;
        int amount;
        uint32_t type;
        int difficulty;
        int players;
        float circleScale;
        int expected;
    };
    // The spy is weak to fire, resists ice and is immune to nothing but
    // ICE | FIRE together never; LASER is neutral.
    const Case cases[] = {
        {"plain", 150, LASER, 0, 1, 1.0f, 150},
        {"hardest with four players", 150, LASER, 2, 4, 1.0f, 20},
        {"resisted", 100, ICE, 0, 1, 1.0f, 85},
        {"resisted and weak", 100, ICE | FIRE, 0, 1, 1.0f, 106},
        {"weak at difficulty 1 with two players", 100, FIRE, 1, 2, 1.0f, 41},
        {"three players", 100, LASER, 0, 3, 1.0f, 50},
        {"circle at half scale", 100, LASER, 0, 1, 0.5f, 50},
        {"truncates to nothing", 1, LASER, 2, 1, 1.0f, 0},
        {"negative amount heals nobody", -50, LASER, 0, 1, 1.0f, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DamageSpy* spy = spawnSpy(1000);
        spy->_weakMask = FIRE;
        spy->_resistMask = ICE;
        controller()->difficulty = c.difficulty;
        setPlayerCount(c.players);
        HitCircle circle;
        circle._damageScale = c.circleScale;
        const int dealtBefore = controller()->waveStats.damageDealt.get();
        int damage = -1;
        as(server.get(), [&] {
            damage = spy->takeDamage(nullptr, c.amount, int(c.type), spy->position, &circle);
        });
        EXPECT_EQ(c.expected, damage);
        EXPECT_EQ(1000 - c.expected, spy->_health);
        EXPECT_EQ(dealtBefore + c.expected, controller()->waveStats.damageDealt.get());
        // No damage, no hit call.
        EXPECT_EQ(c.expected > 0 ? 1u : 0u, spy->hits.size());
        dropExtraPlayers();
    }
}

TEST_F(EnemyDamageTest, ImmuneTypesDealNothingWhateverElseMatches) {
    DamageSpy* spy = spawnSpy(100);
    spy->_immuneMask = FIRE;
    spy->_weakMask = FIRE;
    as(server.get(), [&] {
        EXPECT_EQ(0, spy->takeDamage(nullptr, 500, int(FIRE | LASER), spy->position, nullptr));
    });
    EXPECT_EQ(100, spy->_health);
    EXPECT_TRUE(spy->hits.empty());
}

// The blow beyond the health counts only up to the health in the
// statistics; the lethal hit comes before the one death, and a dead enemy
// takes no more damage.
TEST_F(EnemyDamageTest, ALethalHitDiesOnceAndCountsOnlyTheHealthLeft) {
    DamageSpy* spy = spawnSpy(100);
    const int dealtBefore = controller()->waveStats.damageDealt.get();
    as(server.get(), [&] {
        EXPECT_EQ(150, spy->takeDamage(nullptr, 150, int(LASER), spy->position, nullptr));
        EXPECT_EQ(0, spy->takeDamage(nullptr, 150, int(LASER), spy->position, nullptr));
    });
    EXPECT_EQ(-50, spy->_health);
    EXPECT_EQ(dealtBefore + 100, controller()->waveStats.damageDealt.get());
    EXPECT_EQ(std::vector<bool>{true}, spy->hits);
    EXPECT_EQ(1, spy->deaths);
    EXPECT_TRUE(spy->bDead);
}

// A group released while a message runs waits, out of the game, for the
// message's end, and its members go with it. A member's circle is still in
// the enemies' list and still has its holder: no scan takes it for a
// target, so damage to every enemy passes it by.
TEST_F(EnemyDamageTest, ACircleGoingWithAReleasedGroupIsNoTarget) {
    DamageDummy* member = spawnDummy(Vec3(-100.0f, 0.0f, 0.0f), 10.0f).first;
    DamageDummy* other = spawnDummy(Vec3(100.0f, 0.0f, 0.0f), 10.0f).first;
    as(server.get(), [&] {
        auto* group = new JexBase;
        server->registerObject(group, 0);
        controller()->waveLayer->addChild(group);
        group->addChild(member);
        ReleaseQueue::Scope executing(server->releaseQueue);
        group->release();
        ASSERT_TRUE(member->isGoing());
        for (BasicLink* entry = controller()->enemyCircles._firstChild; entry;
             entry = entry->_next) {
            const HitCircle* circle = static_cast<ObjectRefNode*>(entry)->liveTarget();
            EXPECT_FALSE(circle && circle->holder() == member);
        }
        controller()->damageAllEnemies(nullptr, 100, int(LASER), Vec3());
        EXPECT_TRUE(member->hits.empty());
        EXPECT_EQ(std::vector<int>{100}, other->hits);
    });
}

// The yolk egg's look follows how far its health fell from the start.
class YolkEggDamageTest : public EnemyDamageTest {
protected:
    void SetUp() override {
        EnemyDamageTest::SetUp();
        bossResources = std::make_unique<YolkHenSphereResources>(*textures);
    }
    void TearDown() override {
        bossResources.reset();
        EnemyDamageTest::TearDown();
    }

    std::unique_ptr<YolkHenSphereResources> bossResources;
};

// A peer pushes the egg's health below every floor, by a hit beyond an int
// after a first one or by setting it: the health stays where the distance
// from its start still holds, so the damage fraction is a number, and
// beyond the egg's end.
TEST_F(YolkEggDamageTest, AHealthPushedBelowEveryFloorKeepsItsDamageFraction) {
    struct Case {
        const char* name;
        std::function<void(YolkEgg&)> push;
    };
    const Case cases[] = {
        {"a hit, then a hit beyond an int",
         [](YolkEgg& egg) {
             egg.takeDamage(nullptr, 100, 1, egg.position, nullptr);
             egg.takeDamage(nullptr, INT32_MAX, 1, egg.position, nullptr);
         }},
        {"the lowest int set", [](YolkEgg& egg) { egg.setHealth(INT32_MIN); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* egg = buildInWave<YolkEgg>([](YolkEgg& made) { made.construct(); });
        ASSERT_EQ(YolkEgg::INITIAL_HEALTH, egg->_health);
        as(server.get(), [&] { c.push(*egg); });
        const float fraction = egg->damageFraction();
        EXPECT_TRUE(std::isfinite(fraction));
        EXPECT_GE(fraction, 1.0f);
    }
}

// A kill by the player's gun scores the enemy's points times 1, 3 or 9 on
// every peer and counts once in the statistics.
TEST_F(EnemyDamageTest, KillsScoreByDifficultyOnEveryPeer) {
    TestGun* gun = makeGun();
    frame();
    for (int difficulty = 0; difficulty <= 2; ++difficulty) {
        SCOPED_TRACE(difficulty);
        for (const NetRole* role :
             {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
            controllerOf(*role)->difficulty = difficulty;
        }
        const int before = player()->_score.get();
        const int killsBefore = controller()->waveStats.enemiesKilled.get();
        DamageSpy* spy = spawnSpy(10);
        spy->_points = 250;
        frame();
        mirror<DamageSpy>(*client, spy)->_points = 250;
        shoot(gun, spy, 1000);
        frames(2);
        const int expected = before + 250 * GameObject::kPointFactors[difficulty];
        EXPECT_EQ(expected, player()->_score.get());
        EXPECT_EQ(expected, playerOf(*client)->_score.get());
        EXPECT_EQ(killsBefore + 1, controller()->waveStats.enemiesKilled.get());
    }
}

// Health and points of the kinds by planet, before the difficulty factor.
TEST_F(EnemyDamageTest, HealthAndPointsGrowWithThePlanet) {
    struct Case {
        const char* kind;
        int planet;
        int health;
        int points;
    };
    const Case cases[] = {
        {"chicken", 0, 100, 1000},  {"chicken", 1, 100, 1000},   {"chicken", 12, 1200, 2100},
        {"balloon", 0, 100, 5000},  {"balloon", 3, 150, 7000},   {"eggship", 0, 1000, 7000},
        {"eggship", 1, 1000, 7000}, {"eggship", 12, 3200, 7000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.kind) + " on planet " + std::to_string(c.planet));
        controller()->planet = c.planet;
        Enemy* enemy = nullptr;
        if (std::string(c.kind) == "chicken") {
            enemy = buildInWave<Chicken>([](Chicken& e) { e.construct(); });
        } else if (std::string(c.kind) == "balloon") {
            enemy = buildInWave<ChickenBalloon>([](ChickenBalloon& e) { e.construct(0); });
        } else {
            enemy = buildInWave<EggShip>([](EggShip& e) { e.construct(); });
        }
        EXPECT_EQ(c.health, enemy->_health);
        EXPECT_EQ(c.points, enemy->_points);
    }
}

// The timer runs on the server from the first tick: an initial delay, then
// bursts at the burst interval, then a random pause.
TEST_F(EnemyDamageTest, TheAttackTimerFiresBurstsAfterTheInitialDelay) {
    DamageSpy* spy = spawnSpy(100);
    spy->_attackDelayMin = 5.0;
    spy->_attackDelayMax = 6.0;
    spy->_initialAttackDelay = 2.0;
    spy->_attacksPerBurst = 3;
    spy->_burstInterval = 0.2;
    std::vector<double> times;
    double t = 10.0;
    for (int i = 0; i < 400; ++i, t += 0.01) {
        const int before = spy->attacks;
        as(server.get(), [&] { spy->tick(t, 0.01); });
        if (spy->attacks > before) times.push_back(t - 10.0);
    }
    ASSERT_GE(times.size(), 3u);
    EXPECT_NEAR(2.0, times[0], 0.015);
    EXPECT_NEAR(2.2, times[1], 0.025);
    EXPECT_NEAR(2.4, times[2], 0.035);
    // The pause after the burst, 5 to 6 s, outlasts the 4 s watched.
    EXPECT_EQ(3u, times.size());
    // An enemy without a minimum delay never attacks by timer.
    DamageSpy* idle = spawnSpy(100);
    idle->_attackDelayMax = 1.0;
    for (int i = 0; i < 400; ++i, t += 0.01) as(server.get(), [&] { idle->tick(t, 0.01); });
    EXPECT_EQ(0, idle->attacks);
}

}  // namespace
