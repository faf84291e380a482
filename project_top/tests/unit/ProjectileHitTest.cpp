#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/MathConstants.h"
#include "enemies/BulletPurpleBolt.h"
#include "enemies/BulletZigZag.h"
#include "enemies/Egg.h"
#include "gfx/Texture.h"
#include "players/PlayerObject.h"
#include "players/Weapon.h"
#include "support/EnemySession.h"
#include "weapons/BulletIonBlaster.h"
#include "weapons/BulletIonBlasterStrong.h"
#include "weapons/BulletNeutron.h"
#include "weapons/BulletNeutron1.h"
#include "weapons/BulletNeutron2.h"
#include "weapons/BulletUtensilFork.h"
#include "weapons/BulletUtensilForkStrong.h"
#include "weapons/EffectEggBreak.h"
#include "weapons/PlayerShots.h"
#include "world/HitCircle.h"
#include "world/ObjectRefNode.h"

namespace {

constexpr float kRadius = 20.0f;
constexpr int kHealth = 100000;

// An enemy with one circle of radius 20 at its centre, made on every peer.
class Target : public Enemy {
    JEX_DECLARE_CLASS()

public:
    void netPostReplicate() override {
        if (!_hitCircles._firstChild) addHitCircle(0.0f, 0.0f, kRadius);
        Enemy::netPostReplicate();
    }

    HitCircle* circle() const { return static_cast<HitCircle*>(_hitCircles._firstChild); }
};

}  // namespace

JEX_REGISTER_CLASS_HASHED(Target, Enemy, Creation::SENT);

namespace {

class ProjectileHitTest : public EnemySession {
protected:
    Target* target(float x, float y) {
        return buildInWave<Target>([&](Target& t) {
            t.construct();
            t.setHealth(kHealth);
            t.setPosition(x, y, 0.0f);
        });
    }

    int damageTo(const Target* t) const { return kHealth - t->_health; }

    // A shot of the class from the player's weapon, standing at the point.
    template <class Shot>
    Shot* shot(float x, float y, float heading = kPi / 2) {
        Shot* made = nullptr;
        as(server.get(), [&] {
            made = PlayerShots::spawn<Shot>(*player()->ship()->weapon(), x, y, 0.0f, heading);
        });
        return made;
    }

public:
    // Public: the test body takes its address, which a protected member
    // allows only through the test's own class.
    template <class Shot>
    Bullet* anyShot(float x, float y, float heading) {
        return shot<Shot>(x, y, heading);
    }

protected:
    // One server tick of the projectile that does not move it.
    void scan(Bullet* bullet) {
        as(server.get(), [&] { bullet->tick(time, 0.0); });
    }

    // An enemy shot made the way enemies make them.
    template <class Bolt>
    Bolt* bolt(float x, float y, float heading, float speed) {
        auto* made = new Bolt;
        as(server.get(), [&] {
            server->registerObject(made, 0);
            made->construct(x, y, 0.0f, heading, speed);
            made->netCallPostReplicate();
            made->netCallPostCreate();
            controller()->enemyShotLayer->netAddChild(made);
        });
        return made;
    }

    Egg* egg(float x, float y, float heading, float speed, bool bBigEndian = true,
             bool bBig = false) {
        auto* made = new Egg;
        as(server.get(), [&] {
            server->registerObject(made, 0);
            made->launch(x, y, 0.0f, heading, speed, bBigEndian, bBig);
            made->netCallPostReplicate();
            made->netCallPostCreate();
            controller()->enemyShotLayer->netAddChild(made);
        });
        return made;
    }

    // The ship's main circle, active, standing at the point and having come
    // from the previous point.
    HitCircle* shipCircleAt(const Vec3& previous, const Vec3& now) {
        auto* circle = static_cast<HitCircle*>(player()->ship()->_hitCircles._firstChild);
        circle->_bActive = true;
        circle->_previousCenter = previous;
        circle->_center = now;
        return circle;
    }
};

// Each kind strikes a circle whose edge lies within its margin of the shot:
// 6 for the ion shot, 10 for the strong one, 3, 5 and 8 for the neutron
// kinds and 8 for forks; it deals its damage once and ends.
TEST_F(ProjectileHitTest, EachShotReachesAsFarAsItsMarginAndDealsItsDamage) {
    struct Case {
        const char* name;
        float margin;
        int damage;
        Bullet* (ProjectileHitTest::*make)(float, float, float);
    };
    const Case cases[] = {
        {"ion", 6.0f, 100, &ProjectileHitTest::anyShot<BulletIonBlaster>},
        {"strong ion", 10.0f, 200, &ProjectileHitTest::anyShot<BulletIonBlasterStrong>},
        {"neutron", 3.0f, 175, &ProjectileHitTest::anyShot<BulletNeutron>},
        {"neutron 1", 5.0f, 300, &ProjectileHitTest::anyShot<BulletNeutron1>},
        {"neutron 2", 8.0f, 500, &ProjectileHitTest::anyShot<BulletNeutron2>},
        {"fork", 8.0f, 300, &ProjectileHitTest::anyShot<BulletUtensilFork>},
        {"strong fork", 8.0f, 450, &ProjectileHitTest::anyShot<BulletUtensilForkStrong>},
    };
    float x = -300.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target* near = target(x, 0.0f);
        Target* far = target(x + 150.0f, 0.0f);
        frame();
        Bullet* beyond = (this->*c.make)(x + 150.0f, kRadius + c.margin + 0.5f, kPi / 2);
        Bullet* within = (this->*c.make)(x, kRadius + c.margin - 0.5f, kPi / 2);
        scan(beyond);
        scan(within);
        EXPECT_FALSE(beyond->bDead);
        EXPECT_EQ(0, damageTo(far));
        EXPECT_TRUE(within->bDead);
        EXPECT_EQ(c.damage, damageTo(near));
        frame();
        EXPECT_EQ(c.damage, damageTo(near)) << "dealt once";
        x += 40.0f;
    }
}

// The scan takes the first circle of the list that is live, active and
// held by an awake enemy; one impact per frame at most.
TEST_F(ProjectileHitTest, TheFirstLiveCircleInTheListTakesTheHit) {
    enum Skip { NONE, DORMANT, INACTIVE, DEAD_ENTRY };
    for (Skip skip : {NONE, DORMANT, INACTIVE, DEAD_ENTRY}) {
        SCOPED_TRACE(skip);
        Target* first = target(0.0f, 100.0f);
        Target* second = target(10.0f, 100.0f);
        frame();
        as(server.get(), [&] {
            if (skip == DORMANT) first->setDormant(true);
            if (skip == INACTIVE) first->circle()->setActive(false);
        });
        if (skip == DEAD_ENTRY) {
            for (BasicLink* e = controller()->enemyCircles._firstChild; e; e = e->_next) {
                if (static_cast<ObjectRefNode*>(e)->_ref.get() == first->circle()) e->bDead = true;
            }
        }
        scan(shot<BulletIonBlaster>(5.0f, 100.0f));
        EXPECT_EQ(skip == NONE ? 100 : 0, damageTo(first));
        EXPECT_EQ(skip == NONE ? 0 : 100, damageTo(second));
        as(server.get(), [&] { controller()->waveLayer->netReleaseChildren(); });
        frames(2);
    }
}

// The ion shot ends as soon as it is out of view; the neutron shot and the
// fork test first, so a shot that strikes in the frame it leaves still hits.
TEST_F(ProjectileHitTest, OnlySomeShotsStrikeInTheFrameTheyLeaveTheView) {
    struct Case {
        const char* name;
        Bullet* (ProjectileHitTest::*make)(float, float, float);
        bool bHits;
    };
    const Case cases[] = {
        {"ion", &ProjectileHitTest::anyShot<BulletIonBlaster>, false},
        {"neutron", &ProjectileHitTest::anyShot<BulletNeutron>, true},
        {"fork", &ProjectileHitTest::anyShot<BulletUtensilFork>, true},
    };
    float x = -200.0f;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Target* above = target(x, 330.0f);
        frame();
        const int damage = (this->*c.make)(x, 318.0f, kPi / 2)->damageAmount;
        frame();
        EXPECT_EQ(0, controller()->playerShotLayer->countChildren());
        EXPECT_EQ(c.bHits ? damage : 0, damageTo(above));
        x += 100.0f;
    }
}

// An egg strikes what its point reached even in the frame in which it
// breaks; whatever holds the circle takes damage 1.
TEST_F(ProjectileHitTest, AnEggThatBreaksStillStrikes) {
    Target* struck = target(0.0f, -280.0f);
    frame();
    struck->registerHitCircles(&controller()->shipCircles);
    Egg* e = egg(0.0f, -280.0f, -kPi / 2, 0.0f);
    scan(e);
    EXPECT_TRUE(e->bDead);
    EXPECT_EQ(1, damageTo(struck));
    frame();
    EXPECT_EQ(1, rootOf(*client)->gameController->lowEffectLayer->countChildren());
}

// Every peer applies the impact to its own copy and counts it; a piercing
// projectile strikes again in a later frame.
TEST_F(ProjectileHitTest, ImpactsCountOnEveryPeerAndPiercingShotsStrikeAgain) {
    Target* t = target(0.0f, 0.0f);
    frame();
    const int impacted = controller()->waveStats.shotsImpacted.get();
    BulletNeutron* piercing = shot<BulletNeutron>(0.0f, 0.0f);
    piercing->bDieOnImpact = false;
    scan(piercing);
    scan(piercing);
    EXPECT_FALSE(piercing->bDead);
    EXPECT_EQ(2 * 175, damageTo(t));
    EXPECT_EQ(impacted + 2, controller()->waveStats.shotsImpacted.get());
    frame();
    const Target* copy = mirror<Target>(*client, t);
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(t->_health, copy->_health);
    EXPECT_EQ(impacted + 2, controllerOf(*client)->waveStats.shotsImpacted.get());
}

TEST_F(ProjectileHitTest, ShotsThatLeaveTheViewEndOnTheServerOnly) {
    const int32_t uid = shot<BulletIonBlaster>(0.0f, 290.0f)->objectUID;
    frame();
    ASSERT_NE(nullptr, client->tryFindObject(uid));
    frames(4);
    EXPECT_EQ(nullptr, server->tryFindObject(uid));
    EXPECT_EQ(nullptr, client->tryFindObject(uid));
    EXPECT_EQ(0, controllerOf(*client)->playerShotLayer->countChildren());
}

// A hit whose circle does not resolve on a peer changes nothing there.
TEST_F(ProjectileHitTest, AnImpactWithoutACircleIsSkipped) {
    BulletIonBlaster* ion = shot<BulletIonBlaster>(0.0f, 0.0f);
    const int impacted = controller()->waveStats.shotsImpacted.get();
    as(server.get(), [&] { ion->local_impact(nullptr, 0.0f, 0.0f, 0.0f); });
    EXPECT_FALSE(ion->bDead);
    EXPECT_EQ(impacted, controller()->waveStats.shotsImpacted.get());
}

// The picture is (2 when big, else 0) + (0 big end first, else 1); the egg
// flies along its heading, turned to it.
TEST_F(ProjectileHitTest, EggsShowTheirSkinAndFlyAlongTheirHeading) {
    struct Case {
        bool bBigEndian;
        bool bBig;
        int skin;
    };
    const Texture* eggs = static_cast<Texture*>(textures->resources.find("egg", true));
    for (const Case c :
         {Case{true, false, 0}, Case{false, false, 1}, Case{true, true, 2}, Case{false, true, 3}}) {
        Egg* e = egg(0.0f, 100.0f, -kPi / 2, 80.0f, c.bBigEndian, c.bBig);
        EXPECT_EQ(eggs->skins[size_t(c.skin)].get(), e->skin);
        EXPECT_NEAR(-kPi / 2, e->rotation.z, 1e-6f);
        EXPECT_NEAR(-80.0f, e->_velocity.y, 1e-3f);
        EXPECT_NEAR(0.0f, e->_velocity.x, 1e-3f);
        EXPECT_EQ(0, e->damageType);
        EXPECT_EQ(1, e->damageAmount);
    }
}

// Below its break line (between -266 and -250) the egg breaks: only clients
// show the break, and the egg goes everywhere.
TEST_F(ProjectileHitTest, EggsBreakBelowTheirLineOnClientsOnly) {
    Egg* e = egg(0.0f, -240.0f, -kPi / 2, 200.0f);
    EXPECT_LE(e->breakLine(), -250.0f);
    EXPECT_GE(e->breakLine(), -266.0f);
    const int32_t uid = e->objectUID;
    frame();
    ASSERT_NE(nullptr, client->tryFindObject(uid));
    for (int i = 0; i < 20 && server->tryFindObject(uid); ++i) frame();
    frame();
    EXPECT_EQ(nullptr, server->tryFindObject(uid));
    EXPECT_EQ(nullptr, client->tryFindObject(uid));
    auto effects = [](const NetRole& role) {
        int found = 0;
        const JexBase* layer = rootOf(role)->gameController->lowEffectLayer;
        for (BasicLink* node = layer->_firstChild; node; node = node->_next) {
            if (dynamic_cast<EffectEggBreak*>(static_cast<JexBase*>(node))) ++found;
        }
        return found;
    };
    EXPECT_EQ(0, effects(*server));
    EXPECT_EQ(1, effects(*client));
}

// The break plays each frame of "eggBreak" but the last, which is picked
// only as the effect ends.
TEST_F(ProjectileHitTest, TheBreakAnimationNeverDrawsItsLastFrame) {
    EffectEggBreak effect(Vec3(0.0f, -250.0f, 0.0f));
    EXPECT_GE(effect._rate, 0.75f);
    EXPECT_LT(effect._rate, 1.5f);
    const auto& skins = effect._texture->skins;
    std::vector<const Skin*> drawn;
    while (!effect.bDead) {
        effect.tick(0.0, 0.01);
        if (!effect.bDead && (drawn.empty() || drawn.back() != effect.skin)) {
            drawn.push_back(effect.skin);
        }
    }
    ASSERT_EQ(skins.size() - 1, drawn.size());
    for (size_t i = 0; i < drawn.size(); ++i) EXPECT_EQ(skins[i].get(), drawn[i]);
    EXPECT_EQ(skins.back().get(), effect.skin);
}

// Enemy shots test the ship circles along the circle's own move since the
// last frame: eggs at their point, bolts within 10 units; the shot ends.
TEST_F(ProjectileHitTest, EnemyShotsStrikeAlongTheShipsMove) {
    struct Case {
        const char* name;
        float offAxis;
        bool bHit;
    };
    const float r = PlayerObject::HIT_RADIUS;
    const Case cases[] = {
        {"egg on the path", r - 1.0f, true},
        {"egg beside the path", r + 1.0f, false},
        {"bolt within its margin", r + 9.0f, true},
        {"bolt beyond its margin", r + 11.0f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const bool bBolt = std::string(c.name).rfind("bolt", 0) == 0;
        // The ship came from the left, far in one frame.
        const Vec3 now(200.0f, -200.0f, 0.0f);
        const Vec3 before(-200.0f, -200.0f, 0.0f);
        Bullet* shotFired =
            bBolt
                ? static_cast<Bullet*>(bolt<BulletPurpleBolt>(0.0f, -200.0f + c.offAxis, kPi, 0.0f))
                : egg(0.0f, -200.0f + c.offAxis, -kPi / 2, 0.0f);
        shipCircleAt(before, now);
        scan(shotFired);
        EXPECT_EQ(c.bHit, shotFired->bDead);
        as(server.get(), [&] { controller()->enemyShotLayer->netReleaseChildren(); });
        frames(2);
    }
}

TEST_F(ProjectileHitTest, BoltsFlyStraightAtTheirSpeedOnEveryPeer) {
    BulletZigZag* zigzag = bolt<BulletZigZag>(-100.0f, 100.0f, kPi / 4, 100.0f);
    EXPECT_EQ(nullptr, zigzag->_owner.get());
    frame();
    BulletZigZag* copy = mirror<BulletZigZag>(*client, zigzag);
    ASSERT_NE(nullptr, copy);
    EXPECT_FLOAT_EQ(100.0f, copy->_speed);
    const Vec3 start = copy->position;
    frames(4);
    const float step = 4.0f * float(FRAME) * 100.0f / std::sqrt(2.0f);
    EXPECT_NEAR(start.x + step, copy->position.x, 0.5f);
    EXPECT_NEAR(start.y + step, copy->position.y, 0.5f);
    EXPECT_NEAR(kPi / 4, copy->rotation.z, 1e-3f);
}

}  // namespace
