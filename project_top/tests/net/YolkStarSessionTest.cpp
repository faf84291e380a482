#include <gtest/gtest.h>

#include <cmath>
#include <set>
#include <vector>

#include "YolkHenSphereSession.h"
#include "bosses/BossYolkStar.h"
#include "bosses/EnemyYolkRaygun.h"
#include "bosses/YolkEgg.h"
#include "core/MathConstants.h"
#include "enemies/BulletTaperBeam.h"
#include "enemies/ChickenWanderer.h"
#include "enemies/Collectible.h"
#include "enemies/CollectibleAtom.h"
#include "enemies/CollectibleCoin.h"
#include "enemies/CollectibleGift.h"
#include "world/Angles.h"
#include "world/AnimatorSequence.h"

namespace {

class YolkStarSessionTest : public YolkHenSphereSession {
protected:
    // Built on the server; after one frame the client holds its copy.
    BossYolkStar* buildStar() {
        auto* boss = buildInWave<BossYolkStar>([](BossYolkStar& star) { star.construct(); });
        frame();
        return boss;
    }

    // The objects of class T the role has made so far, gone or not.
    template <class T>
    struct Tally {
        std::set<int> seen;
        // Those made since the last call.
        std::vector<T*> fresh(const NetRole& role) {
            std::vector<T*> found;
            for (T* object : allOf<T>(role)) {
                if (seen.insert(object->objectUID).second) found.push_back(object);
            }
            return found;
        }
        size_t update(const NetRole& role) {
            fresh(role);
            return seen.size();
        }
    };

    // Gifts and atoms appear just above the view, around its middle.
    static void expectThrownAboveTheView(const std::vector<Collectible*>& thrown) {
        for (const Collectible* item : thrown) {
            EXPECT_GE(item->position.x, -0.45f * 800.0f);
            EXPECT_LT(item->position.x, 0.45f * 800.0f);
            EXPECT_GT(item->position.y, 300.0f);
            EXPECT_LE(item->position.y, 0.65f * 600.0f);
        }
    }

    static std::vector<EnemyYolkRaygun*> gunsOf(const BossYolkStar* star) {
        std::vector<EnemyYolkRaygun*> guns;
        for (BasicLink* node = star->_firstChild; node; node = node->_next) {
            if (auto* gun = dynamic_cast<EnemyYolkRaygun*>(static_cast<JexBase*>(node)))
                guns.push_back(gun);
        }
        return guns;
    }
};

TEST_F(YolkStarSessionTest, GlidesIntoPlaceWithFourGunsThatChargeFireAndPauseInStep) {
    BossYolkStar* star = buildStar();
    const double start = time - FRAME;
    const std::vector<EnemyYolkRaygun*> guns = gunsOf(star);
    ASSERT_EQ(size_t(BossYolkStar::RAYGUNS), guns.size());
    ASSERT_EQ(size_t(BossYolkStar::RAYGUNS), gunsOf(mirror<BossYolkStar>(*client, star)).size());

    // Per gun: the server's states in order, and when each began.
    std::vector<std::vector<std::pair<int, double>>> states(guns.size());
    std::set<int> beams;
    for (int i = 0; i < 320; ++i) {
        frame();
        expectBossAgrees(star);
        if (HasFailure()) return;
        for (size_t g = 0; g < guns.size(); ++g) {
            auto& seen = states[g];
            const int now = guns[g]->state;
            if (now != EnemyYolkRaygun::STATE_WAITING && (seen.empty() || seen.back().first != now))
                seen.emplace_back(now, time - start);
            EXPECT_EQ(guns[g]->state, mirror<EnemyYolkRaygun>(*client, guns[g])->state);
            EXPECT_GE(guns[g]->_motion->_relOutputPos.x, guns[g]->_movementXmin);
            EXPECT_LE(guns[g]->_motion->_relOutputPos.x, guns[g]->_movementXmax);
        }
        for (auto* beam : allOf<BulletTaperBeamYolk>(*server)) {
            if (!beams.insert(beam->objectUID).second) continue;
            EXPECT_NEAR(kHeadingDown, beam->rotation.z, 1e-5f);
            EXPECT_NEAR(0.75f, beam->_timeFactor, 1e-6f);
        }
    }
    // Ten seconds down from above the view to rest with its lowest point
    // on the top edge.
    EXPECT_NEAR(0.0f, star->position.x, 1e-3f);
    EXPECT_NEAR(300.0f, star->position.y, 1e-3f);
    EXPECT_EQ(0.0f, star->rotation.z);

    for (size_t g = 0; g < guns.size(); ++g) {
        SCOPED_TRACE(g);
        const auto& seen = states[g];
        // The first move comes 7 to 8 s after construction; a firing gun
        // passes state 3 within one change and pauses at once.
        ASSERT_GE(seen.size(), 5u);
        EXPECT_EQ(EnemyYolkRaygun::STATE_MOVING, seen[0].first);
        EXPECT_GE(seen[0].second, 7.0);
        EXPECT_LE(seen[0].second, 8.0 + 2 * FRAME);
        const int cycle[] = {EnemyYolkRaygun::STATE_MOVING, EnemyYolkRaygun::STATE_CHARGING,
                             EnemyYolkRaygun::STATE_PAUSING};
        for (size_t s = 0; s + 1 < seen.size(); ++s) {
            EXPECT_EQ(cycle[s % 3], seen[s].first) << "change " << s;
            const double lasted = seen[s + 1].second - seen[s].second;
            if (seen[s].first == EnemyYolkRaygun::STATE_CHARGING) {
                EXPECT_NEAR(EnemyYolkRaygun::CHARGE_SECONDS, lasted, 1.5 * FRAME);
            } else if (seen[s].first == EnemyYolkRaygun::STATE_PAUSING) {
                EXPECT_NEAR(EnemyYolkRaygun::PAUSE_SECONDS, lasted, 1.5 * FRAME);
            }
        }
    }
    EXPECT_GE(beams.size(), guns.size());
}

TEST_F(YolkStarSessionTest, FiveStagesOfChickensGiftsAndAtomsThenTheEggThatEndsTheWave) {
    BossYolkStar* star = buildStar();
    const int starUID = star->objectUID;
    const std::vector<EnemyYolkRaygun*> guns = gunsOf(star);
    TestGun* gun = makeGun();
    frames(10);
    // The guns take no harm from any kind of shot.
    for (int type : {1, 4, 8, 16}) shoot(gun, guns[0], 1000, type);
    frame();
    EXPECT_EQ(0, guns[0]->_health);
    EXPECT_FALSE(guns[0]->bDead);

    Tally<ChickenWanderer> chickens;
    Tally<Collectible> thrown;
    Tally<CollectibleGift> gifts;
    Tally<CollectibleAtom> atoms;
    Tally<ChickenWanderer> chickensOnClient;
    for (int stage = 0; stage < BossYolkStar::STAGES - 1; ++stage) {
        SCOPED_TRACE(stage);
        EXPECT_EQ(stage, star->_bossStage);
        EXPECT_EQ(stage, mirror<BossYolkStar>(*client, star)->_bossStage);
        shoot(gun, star, BossYolkStar::STAGE_HEALTH);
        frame();
        expectBossAgrees(star);
        if (HasFailure()) return;
        const int n = stage + 1;
        EXPECT_EQ(BossYolkStar::STAGE_HEALTH, star->_health);
        EXPECT_EQ(size_t(n * (n + 1)), chickens.update(*server));
        EXPECT_EQ(chickens.update(*server), chickensOnClient.update(*client));
        expectThrownAboveTheView(thrown.fresh(*server));
        EXPECT_EQ(size_t(2 * n), gifts.update(*server));
        EXPECT_EQ(size_t(2 * n), atoms.update(*server));
        EXPECT_EQ(0, player()->_score.get());
        frames(20);
    }

    // The star's chickens dive at the ship, and those that ram it count as
    // killed too.
    const int killedBeforeStar = controller()->waveStats.enemiesKilled.get();
    shoot(gun, star, BossYolkStar::STAGE_HEALTH);
    frames(2);
    for (const NetRole* role :
         {static_cast<const NetRole*>(server.get()), static_cast<const NetRole*>(client)}) {
        EXPECT_EQ(nullptr, role->tryFindObject(starUID));
        EXPECT_TRUE(allOf<EnemyYolkRaygun>(*role).empty());
        EXPECT_EQ(1u, allOf<YolkEgg>(*role).size());
        EXPECT_EQ(30u, allOf<CollectibleCoin>(*role).size());
    }
    EXPECT_EQ(size_t(2 * 4 + 4), atoms.update(*server));
    // The star's points, and the extra life they earn on the way.
    EXPECT_GE(player()->_score.get(), 1000000);
    EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
    EXPECT_EQ(killedBeforeStar + 1, controller()->waveStats.enemiesKilled.get());
    EXPECT_EQ(killedBeforeStar + 1, controllerOf(*client)->waveStats.enemiesKilled.get());
    expectEveryPeerAgrees();
    const int scoreWithStar = player()->_score.get();

    // The egg falls through the view in 5 s, then wanders until shot down.
    YolkEgg* egg = allOf<YolkEgg>(*server).front();
    for (int i = 0; i < 160; ++i) {
        frame();
        expectBossAgrees(egg);
        if (HasFailure()) return;
    }
    // Its curves may swing a little beyond the points it heads for, never
    // out of the view.
    EXPECT_GE(egg->position.y, -300.0f);
    EXPECT_LT(egg->position.y, 300.0f);
    const int eggUID = egg->objectUID;
    const int killedBefore = controller()->waveStats.enemiesKilled.get();
    shoot(gun, egg, YolkEgg::INITIAL_HEALTH);
    frames(2);
    EXPECT_EQ(nullptr, server->tryFindObject(eggUID));
    EXPECT_EQ(nullptr, client->tryFindObject(eggUID));
    EXPECT_GE(player()->_score.get(), scoreWithStar + 1000000);
    EXPECT_EQ(player()->_score.get(), playerOf(*client)->_score.get());
    EXPECT_EQ(killedBefore + 1, controller()->waveStats.enemiesKilled.get());
    expectEveryPeerAgrees();
}

TEST_F(YolkStarSessionTest, TheEggsClientCopyShrinksAndSpinsWithDamageWhileTheServersStaysStill) {
    YolkEgg* egg = buildInWave<YolkEgg>([](YolkEgg& e) { e.construct(); });
    frame();
    auto* copy = mirror<YolkEgg>(*client, egg);
    ASSERT_NE(nullptr, copy);
    TestGun* gun = makeGun();
    // Still high above the view: undamaged, twice its size, not turning.
    frames(10);
    EXPECT_NEAR(2.0f, copy->scale.y, 1e-4f);
    EXPECT_EQ(0.0f, copy->rotation.z);
    shoot(gun, egg, YolkEgg::INITIAL_HEALTH / 2);
    frames(40);
    const float f = copy->damageFraction();
    EXPECT_GE(f, 0.5f);
    EXPECT_NEAR(YolkEgg::whiteSize(f), copy->scale.z, 1e-4f);
    EXPECT_LE(std::fabs(copy->_spin), 2.0f * kPi * f + 1e-4f);
    EXPECT_NE(0.0f, copy->rotation.z);
    EXPECT_EQ(YolkEgg::yolkTint(f).g, copy->_yolkSprite.color.g);
    EXPECT_EQ(0.0f, egg->rotation.z);
    EXPECT_EQ(1.0f, egg->scale.x);
    EXPECT_EQ(0.0f, egg->_hitWobble);
}

}  // namespace
