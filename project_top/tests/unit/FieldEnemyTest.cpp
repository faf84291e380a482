/*
 * Checks the field enemies FlyingSaucer, EnemyRocketHoming, EnemyScooter, Bugle and Sleigh on the
 * server and on a client that mirrors it. A typical test builds an enemy in the server's wave,
 * places it through its motion, runs frames and then looks at the server's object and the client's
 * copy: stats, shots, effects, score and removal. Where the planet matters, setPlanet comes before
 * the build, because stats such as health depend on it. FieldTestShip takes the place of a
 * player's ship where a test must know exactly which ship a beam hit.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "core/MathConstants.h"
#include "enemies/Bugle.h"
#include "enemies/BulletZigZag.h"
#include "enemies/EnemyRocketHoming.h"
#include "enemies/EnemyScooter.h"
#include "enemies/FlyingSaucer.h"
#include "enemies/Sleigh.h"
#include "net/NetConnection.h"
#include "net/NetStatsBucket.h"
#include "particles/Smoke.h"
#include "players/PlayerObject.h"
#include "support/EnemySession.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorSequence.h"
#include "world/HitCircle.h"

namespace {

// A ship for the beams and the rockets: it holds one circle in the ships'
// list and counts the damage it takes.
class FieldTestShip : public GameObject {
    JEX_DECLARE_CLASS()

public:
    int takeDamage(GameObject* fromObject, int amount, int damageType, Vec3 location,
                   HitCircle* areaHit) override {
        // The ship loses no health here, so it survives a hit and can record a whole series; the
        // full amount is reported as taken.
        damage.push_back({amount, damageType});
        return amount;
    }
    // Places the ship and gives it its circle, on every peer.
    void arm(float x, float y);
    void local_arm(Vec3 where) {
        position = where;
        updateVisuals();
        addHitCircle(0.0f, 0.0f, 20.0f);
    }
    std::vector<std::pair<int, int>> damage;
};

JEX_REGISTER_CLASS_HASHED(FieldTestShip, GameObject, Creation::SENT);

JEX_DECLARE_REMOTE_CALL(FieldTestShipArmCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &FieldTestShip::local_arm, CallArg::Vector2Half);
JEX_REGISTER_REMOTE_CALL(FieldTestShipArmCall, RuntimeClass::nameHash("FieldTestShipArmCall"));

void FieldTestShip::arm(float x, float y) {
    // Runs local_arm on the server and the client alike, so both copies get the position and the
    // circle. The ship must be registered first, as the call is addressed to it.
    FieldTestShipArmCall(this, Vec3(x, y, 0.0f)).executeEverywhere();
}

class FieldEnemyTest : public EnemySession {
protected:
    // Writes the planet straight into both controllers, so that the two peers derive the same
    // stats for an enemy built afterwards.
    void setPlanet(int planet) {
        controllerOf(*server)->planet = planet;
        controllerOf(*client)->planet = planet;
    }

    FieldTestShip* makeShip(float x, float y) {
        auto* ship = new FieldTestShip;
        as(server.get(), [&] {
            // The order matters: the ship has to be known to the client before arm calls it there,
            // and arm has to add the circle before registerHitCircles can put it in the server's
            // list of ship circles.
            server->registerObject(ship, 0);
            ship->netCallPostReplicate();
            ship->netCallPostCreate();
            ship->setOwner(player());
            controller()->shipLayer->netAddChild(ship);
            ship->arm(x, y);
            ship->registerHitCircles(&controller()->shipCircles);
        });
        return ship;
    }

    Bugle* makeBugle(float x, float y, double initialDelay, int facing) {
        return buildInWave<Bugle>([&](Bugle& b) {
            b.construct(initialDelay, 3.0, facing);
            b._motion->setOutput(x, y, 0.0f, 0.0f, 0.0f);
        });
    }

    int effectsIn(JexBase* layer) const { return layer->countChildren(); }
};

TEST_F(FieldEnemyTest, SaucerSizesSetScaleHealthCirclePointsAndHum) {
    struct Case {
        int planet, size, health, points, shotsPerBurst;
        float scale, radius, hum;
    };
    // The rows follow from planet and size. Health is 100 times their sum but at least 100: planet
    // 5, size 2 gives 700, and 0, 0 gives 100. Points are 3000 plus 1000 a size, a burst grows by
    // one shot every five planets, the radius is 18 times the scale, and the hum is the scale
    // minus 1 but not above 0.
    const Case cases[] = {
        {0, 0, 100, 3000, 1, 0.5f, 9.0f, -0.5f},    {1, 3, 400, 6000, 1, 1.5f, 27.0f, 0.0f},
        {4, 1, 500, 4000, 1, 0.75f, 13.5f, -0.25f}, {5, 2, 700, 5000, 2, 1.0f, 18.0f, 0.0f},
        {9, 2, 1100, 5000, 2, 1.0f, 18.0f, 0.0f},   {10, 0, 1000, 3000, 3, 0.5f, 9.0f, -0.5f},
        {12, 3, 1500, 6000, 3, 1.5f, 27.0f, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "planet " << c.planet << " size " << c.size);
        setPlanet(c.planet);
        auto* saucer = buildInWave<FlyingSaucer>([&](FlyingSaucer& s) { s.construct(c.size); });
        frame();
        auto* copy = mirror<FlyingSaucer>(*client, saucer);
        ASSERT_NE(nullptr, copy);
        for (const FlyingSaucer* s : {saucer, copy}) {
            EXPECT_EQ(c.size, s->_size);
            EXPECT_EQ(c.health, s->_health);
            EXPECT_EQ(c.points, s->_points);
            EXPECT_EQ(c.shotsPerBurst, s->_attacksPerBurst);
            EXPECT_FLOAT_EQ(c.scale, s->scale.x);
            const auto* circle = static_cast<const HitCircle*>(s->_hitCircles._firstChild);
            ASSERT_NE(nullptr, circle);
            EXPECT_FLOAT_EQ(c.radius, circle->_radius);
        }
        EXPECT_FLOAT_EQ(c.hum, FlyingSaucer::humPitch(c.scale));
    }
}

// The saucer's frames skip the texture's last skin; its attack leaves a shot
// straight down from where it was on every peer.
TEST_F(FieldEnemyTest, SaucerAnimatesOnClientsAndShootsStraightDown) {
    auto* saucer = buildInWave<FlyingSaucer>([&](FlyingSaucer& s) {
        s.construct(2);
        s._motion->setOutput(30.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    });
    frame();
    auto* copy = mirror<FlyingSaucer>(*client, saucer);
    ASSERT_NE(nullptr, copy);
    EXPECT_FALSE(copy->_bEngineSoundPending);
    EXPECT_TRUE(saucer->_bEngineSoundPending);
    const Skin* last = copy->_animTexture->skins.back().get();
    std::vector<const Skin*> seen;
    for (int i = 0; i < 90; ++i) {
        frame();
        ASSERT_NE(last, copy->skin);
        if (std::find(seen.begin(), seen.end(), copy->skin) == seen.end())
            seen.push_back(copy->skin);
    }
    // Ninety frames are enough to show each skin but the last, which the loop has already ruled
    // out.
    EXPECT_EQ(copy->_animTexture->skins.size() - 1, seen.size());
    auto* shot = dynamic_cast<BulletZigZag*>(
        static_cast<JexBase*>(controllerOf(*client)->enemyShotLayer->_firstChild));
    ASSERT_NE(nullptr, shot);
    // The heading travels as a 16-bit float.
    EXPECT_NEAR(0.0f, shot->_headingVector.x, 5e-3f);
    EXPECT_NEAR(-1.0f, shot->_headingVector.y, 5e-3f);
    EXPECT_NEAR(256.0f, shot->_speed, 0.5f);
    EXPECT_NEAR(30.0f, shot->position.x, 1.0f);
}

// The UIDs of the zig-zag shots in the role's enemy-shot layer, in order.
std::vector<int> zigZagShots(const GameController& controller) {
    std::vector<int> uids;
    for (BasicLink* node = controller.enemyShotLayer->_firstChild; node; node = node->_next) {
        if (auto* shot = dynamic_cast<BulletZigZag*>(static_cast<JexBase*>(node)))
            uids.push_back(shot->objectUID);
    }
    return uids;
}

// The attack's body runs on every peer, and each peer makes the shot there
// under the next UID: only the attack call goes on the wire, and the client
// holds exactly one copy of each of the server's shots, none lost and none
// doubled, with the object identifiers in step.
TEST_F(FieldEnemyTest, EveryPeerMakesEachSaucerShotOnceUnderTheServersUID) {
    setPlanet(10);
    auto* saucer = buildInWave<FlyingSaucer>([&](FlyingSaucer& s) {
        s.construct(1);
        s._motion->setOutput(-300.0f, 200.0f, 0.0f, 0.0f, 0.0f);
    });
    frame();
    // This points at the live counters, so reading through it after the attack gives the new
    // values, while the two counts taken below are copies.
    const int32_t* sent = server->connection->getCurrentStats()->commandCounts;
    const int32_t spawnsBefore = sent[NetRole::SPAWNOBJ];
    const int32_t callsBefore = sent[NetRole::RPCCALL];
    const int32_t nextUID = server->nextObjectUID;
    as(server.get(), [&] { saucer->attack(-300.0f, 200.0f, 0.0f, 0); });
    // No spawn command went out, one call did, and one UID was used up. The client can therefore
    // give its own shot the same UID, provided both counters agree when the call arrives.
    EXPECT_EQ(spawnsBefore, sent[NetRole::SPAWNOBJ]);
    EXPECT_EQ(callsBefore + 1, sent[NetRole::RPCCALL]);
    EXPECT_EQ(nextUID + 1, server->nextObjectUID);
    frame();
    ASSERT_EQ(std::vector<int>{nextUID}, zigZagShots(*controller()));
    EXPECT_EQ(zigZagShots(*controller()), zigZagShots(*controllerOf(*client)));

    // Bursts of three from the attack timer, the earliest shots leaving the
    // view at the bottom while new ones come.
    size_t most = 0;
    for (int i = 0; i < 60; ++i) {
        frame();
        const std::vector<int> onServer = zigZagShots(*controller());
        // The lists keep the layer's order, so a shot that is missing, doubled or out of place on
        // one peer shows up here.
        EXPECT_EQ(onServer, zigZagShots(*controllerOf(*client))) << "frame " << i;
        EXPECT_EQ(server->nextObjectUID, client->nextObjectUID) << "frame " << i;
        for (int uid : onServer) {
            const auto* shot = static_cast<const BulletZigZag*>(server->findObject(uid));
            const auto* copy = mirror<BulletZigZag>(*client, shot);
            ASSERT_NE(nullptr, copy);
            // A shot that the attack timer makes in the server's tick flies
            // from the next frame there; the client, which made it from the
            // call before its own tick, may be one step ahead.
            EXPECT_NEAR(shot->position.x, copy->position.x, 0.5f);
            EXPECT_NEAR(shot->position.y, copy->position.y, shot->_speed * FRAME + 0.5f);
        }
        most = std::max(most, onServer.size());
        // Stops at the first bad frame, since peers once out of step would likely fail in the
        // frames after it too.
        if (HasFailure()) return;
    }
    // Four is more than one burst of three, so shots of different attacks were in flight together.
    EXPECT_GE(most, 4u);
}

TEST_F(FieldEnemyTest, HomingRocketFliesPastItsTargetAndExplodesWithoutScoring) {
    setPlanet(12);
    // The rocket starts at (-200, 300); its path ends 100 units beyond its
    // target along the line from the start: past the player's ship, or past
    // the centre once the ship is gone.
    const Vec3 start(-200.0f, 300.0f, 0.0f);
    // The case with the ship comes first because the other one marks the ship dead.
    for (const bool withShip : {true, false}) {
        SCOPED_TRACE(withShip);
        PlayerObject* ship = player()->ship();
        ASSERT_NE(nullptr, ship);
        if (!withShip) {
            as(server.get(), [&] { ship->bDead = true; });
            frame();
        }
        const Vec3 target = withShip ? ship->position : Vec3(0.0f, 0.0f, 0.0f);
        const float dx = target.x - start.x;
        const float dy = target.y - start.y;
        const float length = std::sqrt(dx * dx + dy * dy);
        // Without the ship the target is (0, 0): the line runs 200 right and 300 down, its length
        // is about 360.6, and the path ends at about (55.5, -83.2).
        const Vec3 expectedEnd(target.x + 100.0f * dx / length, target.y + 100.0f * dy / length,
                               0.0f);
        auto* rocket = buildInWave<EnemyRocketHoming>([&](EnemyRocketHoming& r) {
            r.construct(300.0f);
            r._motion->setOutput(-200.0f, 300.0f, 0.0f, -kPi / 2, 0.0f);
        });
        frame();
        auto* copy = mirror<EnemyRocketHoming>(*client, rocket);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(2300, rocket->_health);
        EXPECT_FLOAT_EQ(300.0f, copy->_speed);
        EXPECT_FALSE(copy->_bPathPending);
        const int scoreBefore = player()->_score.get();
        // Emptied here so that the 2 effects counted at the end were made during this rocket's
        // flight and explosion.
        controllerOf(*client)->topEffectLayer->releaseChildren();
        const int uid = rocket->objectUID;
        Vec3 last = copy->position;
        // The loop looks the rocket up before reading its copy, which is gone after the last
        // frame. The saved position may therefore lie up to a frame short of the path's end, hence
        // the margin of 8 units.
        for (int i = 0; i < 400 && client->tryFindObject(uid); ++i) {
            last = copy->position;
            frame();
        }
        EXPECT_EQ(nullptr, server->tryFindObject(uid));
        EXPECT_EQ(nullptr, client->tryFindObject(uid));
        EXPECT_NEAR(expectedEnd.x, last.x, 8.0f);
        EXPECT_NEAR(expectedEnd.y, last.y, 8.0f);
        EXPECT_EQ(scoreBefore, player()->_score.get());
        EXPECT_EQ(2, effectsIn(controllerOf(*client)->topEffectLayer));
    }
}

TEST_F(FieldEnemyTest, HomingRocketAimsAtTheCentreWhenTheShipIsGone) {
    PlayerObject* ship = player()->ship();
    ASSERT_NE(nullptr, ship);
    as(server.get(), [&] {
        EXPECT_EQ(ship->position.x, EnemyRocketHoming::targetOf(player()).x);
        EXPECT_EQ(ship->position.y, EnemyRocketHoming::targetOf(player()).y);
        // A dead ship still exists as an object, so targetOf has to take bDead into account; a
        // null player gives the centre as well.
        ship->bDead = true;
        const Vec3 target = EnemyRocketHoming::targetOf(player());
        EXPECT_EQ(0.0f, target.x);
        EXPECT_EQ(0.0f, target.y);
        EXPECT_EQ(0.0f, EnemyRocketHoming::targetOf(nullptr).x);
    });
}

TEST_F(FieldEnemyTest, ShotDownRocketScoresAndAlwaysDropsACoin) {
    auto* rocket = buildInWave<EnemyRocketHoming>([&](EnemyRocketHoming& r) {
        r.construct(50.0f);
        r._motion->setOutput(0.0f, 100.0f, 0.0f, 0.0f, 0.0f);
    });
    frame();
    EXPECT_FLOAT_EQ(1.0f, rocket->_dropChance[DROP_COIN]);
    const int scoreBefore = player()->_score.get();
    shoot(makeGun(), rocket, 5000);
    frames(2);
    EXPECT_EQ(scoreBefore + 2500, player()->_score.get());
    EXPECT_EQ(1, controller()->collectibleLayer->countChildren());
}

TEST_F(FieldEnemyTest, ScooterShowsTheViewOfItsHeadingSector) {
    struct Case {
        float degrees;
        int view;
    };
    // The views cover 45 degrees each: 46 falls in view 1 and 300 / 45 = 6.7 in view 6. Seven
    // views leave the eighth sector, from 315 up, without one of its own, and it shows view 0. A
    // heading of -90 is first turned into 270, which is 6 sectors.
    const Case cases[] = {{0, 0}, {44, 0}, {46, 1}, {300, 6}, {316, 0}, {359, 0}, {-90, 6}};
    for (const Case& c : cases) {
        const float a = EnemyScooter::normalizedHeading(c.degrees * kPi / 180.0f);
        EXPECT_EQ(c.view, EnemyScooter::viewFor(a, 7)) << c.degrees;
    }
}

TEST_F(FieldEnemyTest, ScooterRidesUpFromHeadingZeroToJustBelowPi) {
    for (const auto& [heading, up] : {std::pair{0.0f, true},
                                      {1.0f, true},
                                      {3.14f, true},
                                      {kPi, false},
                                      {4.0f, false},
                                      {6.28f, false}}) {
        EXPECT_EQ(up, EnemyScooter::ridesUp(heading)) << heading;
    }
}

// Riding up, the exhaust goes over the enemies; riding down, under them.
TEST_F(FieldEnemyTest, ScooterExhaustGoesOverWhenRidingUpAndUnderWhenRidingDown) {
    struct Case {
        float heading;
        bool over;
    };
    // The heading 3.5 is above pi and so rides down; -pi / 2 is the same direction as 3 pi / 2,
    // also down.
    for (const Case& c :
         {Case{kPi / 4, true}, Case{kPi / 2, true}, Case{3.5f, false}, Case{-kPi / 2, false}}) {
        SCOPED_TRACE(c.heading);
        EnemyScooter* scooter = buildInWave<EnemyScooter>([&](EnemyScooter& s) {
            s.construct();
            s._motion->setOutput(0.0f, 0.0f, 0.0f, c.heading, 0.0f);
        });
        frames(2);
        auto* copy = mirror<EnemyScooter>(*client, scooter);
        ASSERT_NE(nullptr, copy);
        EXPECT_EQ(100, scooter->_health);
        EXPECT_EQ(1000, scooter->_points);
        // Effects from the first two frames are dropped, so that what the next four frames add is
        // exhaust made on this heading.
        controllerOf(*client)->topEffectLayer->releaseChildren();
        controllerOf(*client)->lowEffectLayer->releaseChildren();
        frames(4);
        const bool over = effectsIn(controllerOf(*client)->topEffectLayer) > 0;
        const bool under = effectsIn(controllerOf(*client)->lowEffectLayer) > 0;
        EXPECT_EQ(c.over, over);
        EXPECT_EQ(!c.over, under);
        // Ends this scooter before the next case; its exhaust would otherwise fall into the layers
        // counted there.
        as(server.get(), [&] { scooter->bDead = true; });
        frames(2);
    }
}

// The first zap comes the initial delay and the warning after
// construction, then one every inter-fire delay and warning; each zap hurts
// only the first ship on the beam.
TEST_F(FieldEnemyTest, BugleZapsOnItsRhythmAndHitsOnlyTheFirstShipOnTheBeam) {
    // The ship made first stands farther from the bugle than the second, at 300 against 200, and
    // still takes the hits. First therefore means the order in which the ships were added, not the
    // distance along the beam.
    FieldTestShip* first = makeShip(300.0f, -12.0f);
    FieldTestShip* second = makeShip(200.0f, -12.0f);
    makeBugle(-100.0f, 0.0f, 0.5, 1);
    std::vector<double> zapTimes;
    const double start = time;
    for (int i = 0; i < int(9.0 / FRAME); ++i) {
        const size_t before = first->damage.size();
        frame();
        if (first->damage.size() > before) zapTimes.push_back(time - start);
    }
    // Each state change may start up to a frame late.
    ASSERT_EQ(3u, zapTimes.size());
    for (size_t k = 0; k < zapTimes.size(); ++k) {
        // The initial delay of 0.5 and a warning of 0.5 make 1.0; later zaps add 3.0 + 0.5. That
        // gives 1.0, 4.5 and 8.0, so three fit into the 9 seconds and a fourth at 11.5 does not.
        const double expected = 1.0 + 3.5 * double(k);
        EXPECT_GE(zapTimes[k], expected - FRAME) << k;
        // Two state changes lie before the first zap and two more before each later one, so the
        // allowed lateness grows from 2 to 4 to 6 frames.
        EXPECT_LE(zapTimes[k], expected + double(2 + 2 * k) * FRAME) << k;
    }
    EXPECT_EQ((std::pair<int, int>{Bugle::ZAP_DAMAGE, Bugle::DAMAGE_SHOT}), first->damage[0]);
    EXPECT_TRUE(second->damage.empty());
}

TEST_F(FieldEnemyTest, BugleFacingLeftIsMirroredAndZapsLeft) {
    setPlanet(12);
    FieldTestShip* right = makeShip(300.0f, -15.0f);
    FieldTestShip* left = makeShip(-300.0f, -15.0f);
    Bugle* bugle = makeBugle(0.0f, 0.0f, 0.5, -1);
    frame();
    auto* copy = mirror<Bugle>(*client, bugle);
    ASSERT_NE(nullptr, copy);
    for (const Bugle* b : {bugle, copy}) {
        EXPECT_EQ(2150, b->_health);
        EXPECT_EQ(-1.0f, b->scale.x);
        // Facing left mirrors the x offsets: with the bugle at x = 0 the muzzle lies 48 to the
        // left, while the circle's centre lies 15 to the right.
        EXPECT_NEAR(-48.0f, b->muzzle().x, 1e-3f);
        const auto* circle = static_cast<const HitCircle*>(b->_hitCircles._firstChild);
        ASSERT_NE(nullptr, circle);
        EXPECT_NEAR(15.0f, circle->_center.x, 1e-3f);
        EXPECT_NEAR(-12.0f, circle->_center.y, 1e-3f);
    }
    // Covers the first zap at 1.0 but not the second at 4.5, so one hit is expected.
    frames(int(1.2 / FRAME));
    EXPECT_EQ(1u, left->damage.size());
    EXPECT_TRUE(right->damage.empty());
}

TEST_F(FieldEnemyTest, BugleZapPassesOverDormantShipsAndInactiveCircles) {
    FieldTestShip* dormant = makeShip(100.0f, -12.0f);
    FieldTestShip* inactive = makeShip(200.0f, -12.0f);
    // A zap hurts one ship, and ships added earlier are tried first. The target is added last, so
    // it is hit only if the two before it were passed over.
    FieldTestShip* target = makeShip(300.0f, -12.0f);
    as(server.get(), [&] {
        dormant->setDormant(true);
        static_cast<HitCircle*>(inactive->_hitCircles._firstChild)->setActive(false);
    });
    makeBugle(-100.0f, 0.0f, 0.5, 1);
    frames(int(1.2 / FRAME));
    EXPECT_TRUE(dormant->damage.empty());
    EXPECT_TRUE(inactive->damage.empty());
    EXPECT_EQ(1u, target->damage.size());
}

TEST_F(FieldEnemyTest, SleighCoinsGrowWithTheBox) {
    struct Case {
        float scale;
        int coins;
    };
    for (const Case& c : {Case{0.1f, 1}, Case{0.35f, 1}, Case{0.6f, 2}, Case{0.8f, 3},
                          Case{0.95f, 4}, Case{1.0f, 5}}) {
        EXPECT_EQ(c.coins, Sleigh::coinsForScale(c.scale)) << c.scale;
    }
    auto* box =
        buildInWave<Sleigh>([&](Sleigh& s) { s.construct(Vec3(0, 0, 0), 100.0f, -kPi / 2, 0.5f); });
    frame();
    auto* copy = mirror<Sleigh>(*client, box);
    ASSERT_NE(nullptr, copy);
    for (const Sleigh* s : {box, copy}) {
        EXPECT_EQ(2, s->_dropCount[DROP_COIN]);
        EXPECT_FLOAT_EQ(1.0f, s->_dropChance[DROP_COIN]);
        const auto* circle = static_cast<const HitCircle*>(s->_hitCircles._firstChild);
        ASSERT_NE(nullptr, circle);
        EXPECT_FLOAT_EQ(24.0f, circle->_radius);
    }
}

// The circle's offset scales and turns with the box.
TEST_F(FieldEnemyTest, SleighCircleSitsAlongTheBoxsTiltedUp) {
    auto* box =
        buildInWave<Sleigh>([&](Sleigh& s) { s.construct(Vec3(0, 0, 0), 0.0f, -kPi / 2, 0.5f); });
    frame();
    const auto* circle = static_cast<const HitCircle*>(box->_hitCircles._firstChild);
    // The tilt is read from the box, as the test does not choose it. The expected centre is 5
    // units along the box's own up direction, (-sin, cos); with no tilt that is (0, 5).
    const float tilt = box->rotation.z;
    EXPECT_NEAR(-5.0f * std::sin(tilt), circle->_center.x, 1e-3f);
    EXPECT_NEAR(5.0f * std::cos(tilt), circle->_center.y, 1e-3f);
}

TEST_F(FieldEnemyTest, SleighShotDownScoresWhileOneLeavingTheScreenDoesNot) {
    // The UIDs are kept because a box that leaves is released. This one starts at y = -400 and
    // heads down, whereas the arriving one starts as far out above, at 400, but heads in, and so
    // must stay.
    const int leaving = buildInWave<Sleigh>([&](Sleigh& s) {
                            s.construct(Vec3(0, -400, 0), 300.0f, -kPi / 2, 0.35f);
                        })->objectUID;
    const int arriving = buildInWave<Sleigh>([&](Sleigh& s) {
                             s.construct(Vec3(0, 400, 0), 300.0f, -kPi / 2, 0.35f);
                         })->objectUID;
    auto* shot =
        buildInWave<Sleigh>([&](Sleigh& s) { s.construct(Vec3(0, 0, 0), 0.0f, -kPi / 2, 0.35f); });
    frames(2);
    EXPECT_EQ(nullptr, server->tryFindObject(leaving));
    EXPECT_NE(nullptr, server->tryFindObject(arriving));
    EXPECT_EQ(0, player()->_score.get());
    shoot(makeGun(), shot, 5000);
    frames(2);
    EXPECT_EQ(1000, player()->_score.get());
}

}  // namespace
