#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "bosses/BossChicken1.h"
#include "bosses/BossChicken2.h"
#include "bosses/BossChicken3.h"
#include "bosses/BossChickenClothed1.h"
#include "bosses/BossChickenClothed2.h"
#include "bosses/BossChickenClothed3.h"
#include "core/MathConstants.h"
#include "effects/EffectDebris.h"
#include "enemies/Egg.h"
#include "files/ResourceManager.h"
#include "gfx/Texture.h"
#include "shapes/CurvedQuadStrip.h"
#include "support/BossSession.h"
#include "world/Animator.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"

namespace {

class ChickenBossTest : public BossSession {
protected:
    template <class T>
    T* makeChicken(float x = 0.0f) {
        return buildInWave<T>([&](T& boss) { boss.construct(x); });
    }

    template <class T>
    T* makeClothed() {
        return buildInWave<T>([](T& boss) { boss.construct(); });
    }

    // The server's boss and the client's copy, after a frame.
    template <class T>
    std::vector<T*> bothCopies(T* boss) {
        frame();
        T* copy = mirror<T>(*client, boss);
        EXPECT_NE(nullptr, copy);
        if (!copy) return {boss};
        return {boss, copy};
    }

    void setDifficulty(int difficulty) {
        controllerOf(*server)->difficulty = difficulty;
        controllerOf(*client)->difficulty = difficulty;
    }

    static std::vector<Egg*> eggsOf(const NetRole& role) {
        std::vector<Egg*> eggs;
        for (BasicLink* node = rootOf(role)->gameController->enemyShotLayer->_firstChild; node;
             node = node->_next) {
            if (auto* egg = dynamic_cast<Egg*>(static_cast<JexBase*>(node))) eggs.push_back(egg);
        }
        return eggs;
    }

    static int debrisIn(const NetRole& role) {
        int count = 0;
        for (BasicLink* node = rootOf(role)->gameController->topEffectLayer->_firstChild; node;
             node = node->_next) {
            if (dynamic_cast<EffectDebris*>(static_cast<JexBase*>(node))) ++count;
        }
        return count;
    }

    static std::vector<float> radiiOf(const GameObject* boss) {
        std::vector<float> radii;
        for (BasicLink* node = boss->_hitCircles._firstChild; node; node = node->_next) {
            radii.push_back(static_cast<HitCircle*>(node)->_radius);
        }
        return radii;
    }

    Texture* textureNamed(const char* name) const {
        return static_cast<Texture*>(textures->resources.find(name, true));
    }
    Skin* skinNamed(const char* name) const {
        return static_cast<Skin*>(textures->resources.find(name, true));
    }

    // What the boss wears, one mark per piece in the order it loses them
    // (second glove, first glove, scarf, second boot, first boot, cap,
    // pants, coat, shirt, underwear, undershirt): 'x' shown, '-' not.
    std::string wornBy(BossChickenClothed* boss) const {
        Texture* gloves = textureNamed("bossClothesGloves");
        Skin* boot = skinNamed("bossClothesBoots:0");
        std::string worn;
        auto mark = [&](bool shown) { worn += shown ? 'x' : '-'; };
        mark(boss->wingStrip(1)->pTexture == gloves);
        mark(boss->wingStrip(0)->pTexture == gloves);
        mark(!boss->_scarfSprite.bHidden);
        mark(boss->_footSprites[1].skin == boot);
        mark(boss->_footSprites[0].skin == boot);
        for (const Renderable* piece :
             {&boss->_capSprite, &boss->_pantsSprite, &boss->_coatSprite, &boss->_shirtSprite,
              &boss->_underwearSprite, &boss->_undershirtSprite}) {
            mark(!piece->bHidden);
        }
        return worn;
    }
};

// Health and points are fixed per variant; difficulty scales the points of
// the kill. The smallest variant shrinks its circles with its size, and only
// the first one keeps to the upper half.
TEST_F(ChickenBossTest, VariantsSetHealthPointsSizeAndRoamingArea) {
    struct Case {
        const char* name;
        std::function<BossChicken*()> make;
        int health, points;
        float scale, roamBottom, pathSpeed;
        double initialDelay;
    };
    const Case cases[] = {
        {"first", [&] { return makeChicken<BossChicken1>(); }, 50000, 10000, 1.0f, 0.0f, 60.0f,
         6.0},
        {"second", [&] { return makeChicken<BossChicken2>(-200.0f); }, 60000, 100000, 1.0f, -100.0f,
         80.0f, 3.0},
        {"third", [&] { return makeChicken<BossChicken3>(300.0f); }, 40000, 100000, 0.7f, -100.0f,
         100.0f, 3.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BossChicken* made = c.make();
        for (BossChicken* boss : bothCopies(made)) {
            EXPECT_EQ(c.health, boss->_health);
            EXPECT_FLOAT_EQ(c.roamBottom, boss->_roamBottom);
            EXPECT_FLOAT_EQ(c.pathSpeed, boss->_pathSpeed);
            EXPECT_DOUBLE_EQ(c.initialDelay, boss->_initialAttackDelay);
            const std::vector<float> radii = radiiOf(boss);
            ASSERT_EQ(3u, radii.size());
            EXPECT_FLOAT_EQ(50.0f * c.scale, radii[0]);
            EXPECT_FLOAT_EQ(32.0f * c.scale, radii[1]);
            EXPECT_FLOAT_EQ(32.0f * c.scale, radii[2]);
            EXPECT_NEAR(c.scale, boss->scale.x, c.scale * 0.05f);
            EXPECT_EQ(c.points, boss->_points);
        }
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            setDifficulty(difficulty);
            as(server.get(), [&] {
                EXPECT_EQ(c.points * GameObject::kPointFactors[difficulty], made->calcPoints());
            });
        }
        setDifficulty(0);
    }
}

// The entry glides straight down from a quarter screen above the top edge;
// the first roaming path starts in the tick that ends it, heading on down.
TEST_F(ChickenBossTest, EntersFromAboveThenRoamsFromWhereTheEntryEnds) {
    BossChicken2* boss = makeChicken<BossChicken2>(-200.0f);
    frame();
    EXPECT_NEAR(-200.0f, boss->_basePosition.x, 1.0f);
    EXPECT_NEAR(450.0f, boss->_basePosition.y, 10.0f);
    ASSERT_NE(nullptr, boss->_motion->currentStep());
    // Finished steps are deleted, so the steps are told apart by UID.
    const int entry = boss->_motion->currentStep()->objectUID;
    for (int i = 0; i < 200; ++i) {
        const Animator* step = boss->_motion->currentStep();
        if (!step || step->objectUID != entry) break;
        frame();
    }
    const Animator* roam = boss->_motion->currentStep();
    ASSERT_NE(nullptr, roam);
    ASSERT_NE(entry, roam->objectUID);
    EXPECT_NEAR(-200.0f, boss->_basePosition.x, 2.0f);
    EXPECT_NEAR(150.0f, boss->_basePosition.y, 5.0f);
    EXPECT_NEAR(-kPi / 2, boss->_motion->_outputHeading, 0.1f);
    frame();
    BossChicken2* copy = mirror<BossChicken2>(*client, boss);
    EXPECT_NE(nullptr, mirror<Animator>(*client, roam));
    // The client starts the server's path when it arrives, a frame or two
    // behind.
    EXPECT_NEAR(boss->_basePosition.x, copy->_basePosition.x, 12.0f);
    EXPECT_NEAR(boss->_basePosition.y, copy->_basePosition.y, 12.0f);
}

// The plain boss drops one small egg straight down from within 50 × scale
// of the attack position; a hit shows the last head frame until the
// reaction has faded below 0.8.
TEST_F(ChickenBossTest, EggsFallFromUnderTheBodyAndHitsMakeTheHeadReact) {
    for (float scale : {1.0f, 0.7f}) {
        SCOPED_TRACE(scale);
        BossChicken* boss = scale == 1.0f ? static_cast<BossChicken*>(makeChicken<BossChicken2>())
                                          : makeChicken<BossChicken3>();
        frame();
        as(server.get(), [&] {
            for (int i = 0; i < 20; ++i) boss->attack(100.0f, 50.0f, 0.0f, 0);
        });
        frame();
        const std::vector<Egg*> eggs = eggsOf(*client);
        ASSERT_EQ(20u, eggs.size());
        for (const Egg* egg : eggs) {
            EXPECT_LE(std::fabs(egg->position.x - 100.0f), 50.0f * scale + 1.0f);
            EXPECT_LE(egg->position.y, 50.0f + 1.0f);
            EXPECT_GE(egg->position.y, 50.0f - 50.0f * scale - 20.0f);
            EXPECT_NEAR(0.0f, egg->_velocity.x, 0.5f);
            EXPECT_LT(egg->_velocity.y, -49.0f);
        }
        as(server.get(), [&] { controller()->enemyShotLayer->netReleaseChildren(); });
    }
    BossChicken2* boss = makeChicken<BossChicken2>();
    TestGun* gun = makeGun();
    frame();
    BossChicken2* copy = mirror<BossChicken2>(*client, boss);
    Texture* head = textureNamed("chickenBossHeadXmas");
    EXPECT_EQ(head->skins.front().get(), copy->_headSprite.skin);
    shoot(gun, boss, 100);
    frame();
    EXPECT_EQ(head->skins.back().get(), copy->_headSprite.skin);
    EXPECT_FLOAT_EQ(0.0f, boss->_hitFlash);
    frames(10);
    EXPECT_EQ(head->skins.front().get(), copy->_headSprite.skin);
}

// Each depletion takes the boss a stage on, with exactly the next stage's
// health whatever the excess; the last kills it. In all, the health over
// the stages must be dealt, times the difficulty's divisor, and the kill
// scores the points times the difficulty's factor.
TEST_F(ChickenBossTest, ClothedVariantsNeedTheirHealthTotalAtEveryDifficulty) {
    struct Case {
        const char* name;
        std::function<BossChickenClothed*()> make;
        int pieces, total, points;
    };
    const Case cases[] = {
        {"first", [&] { return makeClothed<BossChickenClothed1>(); }, 7, 64000, 75000},
        {"second", [&] { return makeClothed<BossChickenClothed2>(); }, 9, 122500, 300000},
        {"third", [&] { return makeClothed<BossChickenClothed3>(); }, 11, 210000, 600000},
    };
    TestGun* gun = makeGun();
    for (const Case& c : cases) {
        for (int difficulty = 0; difficulty <= 2; ++difficulty) {
            SCOPED_TRACE(testing::Message() << c.name << " at difficulty " << difficulty);
            setDifficulty(difficulty);
            BossChickenClothed* boss = c.make();
            const int uid = boss->objectUID;
            frame();
            BossChickenClothed* copy = mirror<BossChickenClothed>(*client, boss);
            ASSERT_NE(nullptr, copy);
            const int scoreBefore = player()->_score.get();
            int dealt = 0;
            for (int stage = 0; stage <= c.pieces; ++stage) {
                EXPECT_EQ(stage, boss->_bossStage);
                EXPECT_EQ(stage, copy->_bossStage);
                EXPECT_EQ(boss->stageHealth(stage), copy->_health);
                const int amount = boss->_health * (difficulty + 1);
                dealt += amount;
                shoot(gun, boss, amount);
                frame();
            }
            frame();
            EXPECT_EQ(c.total * (difficulty + 1), dealt);
            EXPECT_EQ(nullptr, server->tryFindObject(uid));
            EXPECT_EQ(nullptr, client->tryFindObject(uid));
            // The kill's points, and maybe a bonus for the items collected.
            const int points = c.points * GameObject::kPointFactors[difficulty];
            EXPECT_GE(player()->_score.get() - scoreBefore, points);
            EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
        }
    }
    setDifficulty(0);
    // A blow far beyond the health does not carry over.
    BossChickenClothed2* boss = makeClothed<BossChickenClothed2>();
    frame();
    shoot(gun, boss, 50000);
    frame();
    EXPECT_EQ(1, boss->_bossStage);
    EXPECT_EQ(3500, boss->_health);
    EXPECT_EQ(3500, mirror<BossChickenClothed2>(*client, boss)->_health);
}

// Each stage takes off the next piece and uncovers what it hid, the same on
// every peer.
TEST_F(ChickenBossTest, ClothingShowsWhatEachStageLeavesOnEveryPeer) {
    const char* const worn[] = {
        "xxxxxxxx---", "-xxxxxxx---", "--xxxxxx---", "---xxxxx---", "----xxxx---", "-----xxx---",
        "------xx---", "-------x-x-", "--------xx-", "---------xx", "----------x", "-----------",
    };
    BossChickenClothed3* boss = makeClothed<BossChickenClothed3>();
    const std::vector<BossChickenClothed3*> copies = bothCopies(boss);
    ASSERT_EQ(2u, copies.size());
    for (int stage = 0; stage <= BossChickenClothed::MAX_STAGE; ++stage) {
        SCOPED_TRACE(stage);
        if (stage > 0) as(server.get(), [&] { boss->setStage(stage); });
        frame();
        for (BossChickenClothed3* copy : copies) EXPECT_EQ(worn[stage], wornBy(copy));
        EXPECT_EQ(skinNamed("bossClothesNaked:0"), copies[1]->_bodySprite.skin);
    }
}

// Stage 0 throws nothing; each later stage throws its piece on clients only.
// A stage change keeps the eggs in flight; the death clears every enemy's.
TEST_F(ChickenBossTest, StagesThrowDebrisOnClientsAndOnlyTheDeathClearsTheEggs) {
    BossChickenClothed1* boss = makeClothed<BossChickenClothed1>();
    BossChicken2* other = makeChicken<BossChicken2>(200.0f);
    TestGun* gun = makeGun();
    frame();
    EXPECT_EQ(0, debrisIn(*client));
    as(server.get(), [&] {
        boss->attack(0.0f, 100.0f, 0.0f, 0);
        other->attack(200.0f, 100.0f, 0.0f, 0);
    });
    shoot(gun, boss, 1000);
    frame();
    EXPECT_EQ(1, boss->_bossStage);
    EXPECT_EQ(1, debrisIn(*client));
    EXPECT_EQ(0, debrisIn(*server));
    EXPECT_EQ(11u, eggsOf(*server).size());
    EXPECT_EQ(11u, eggsOf(*client).size());
    for (int stage = 1; stage <= 7; ++stage) {
        shoot(gun, boss, boss->_health);
        frame();
    }
    frame();
    EXPECT_EQ(7, debrisIn(*client));
    EXPECT_TRUE(eggsOf(*server).empty());
    EXPECT_TRUE(eggsOf(*client).empty());
    EXPECT_NE(nullptr, mirror<BossChicken2>(*client, other));
}

// Ten big eggs leave the attack position itself, each in its own direction
// and at its own speed, the same on every peer.
TEST_F(ChickenBossTest, ClothedBossThrowsTenEggsInRandomDirections) {
    BossChickenClothed2* boss = makeClothed<BossChickenClothed2>();
    frame();
    as(server.get(), [&] { boss->attack(-50.0f, 120.0f, 0.0f, 0); });
    const std::vector<Egg*> onServer = eggsOf(*server);
    frame();
    const std::vector<Egg*> onClient = eggsOf(*client);
    ASSERT_EQ(10u, onServer.size());
    ASSERT_EQ(10u, onClient.size());
    std::vector<float> headings;
    for (size_t i = 0; i < onServer.size(); ++i) {
        const Vec3 v = onServer[i]->_velocity;
        const float speed = std::sqrt(v.x * v.x + v.y * v.y);
        EXPECT_GE(speed, 99.0f);
        EXPECT_LE(speed, 251.0f);
        EXPECT_NEAR(v.x, onClient[i]->_velocity.x, 0.5f);
        EXPECT_NEAR(v.y, onClient[i]->_velocity.y, 0.5f);
        EXPECT_EQ(skinNamed("egg:3"), onServer[i]->skin);
        headings.push_back(std::atan2(v.y, v.x));
    }
    std::sort(headings.begin(), headings.end());
    EXPECT_EQ(headings.end(), std::adjacent_find(headings.begin(), headings.end()));
    EXPECT_GT(headings.back() - headings.front(), kPi / 2);
}

// A client that joins during stage 5 sees bare wings and feet, no scarf, and
// cap, pants and coat on, without any debris.
class ChickenBossLateJoinTest : public ChickenBossTest {
protected:
    ChickenBossLateJoinTest() { gameType = NetHost::GAME_LAN; }
};

TEST_F(ChickenBossLateJoinTest, ALateJoinerSeesTheStageDressed) {
    BossChickenClothed2* boss = makeClothed<BossChickenClothed2>();
    frame();
    as(server.get(), [&] { boss->setStage(5); });
    frames(2);
    MyClient* late = addClient("Bob", NetHost::GAME_LAN);
    ASSERT_TRUE(joinAll());
    auto* copy = mirror<BossChickenClothed2>(*late, boss);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(5, copy->_bossStage);
    EXPECT_EQ(boss->_health, copy->_health);
    EXPECT_EQ("-----xxx---", wornBy(copy));
    EXPECT_EQ(0, debrisIn(*late));
    // Gone before the roles go: a role deletes the loose objects that its
    // full state made before the enemies that hold them.
    const int uid = boss->objectUID;
    as(server.get(), [&] { controller()->waveLayer->netReleaseChildren(); });
    frames(2);
    EXPECT_EQ(nullptr, late->tryFindObject(uid));
}

}  // namespace
