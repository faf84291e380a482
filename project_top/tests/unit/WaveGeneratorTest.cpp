/*
 * Builds waves of enemies on a server and a client that live in one process, then checks the
 * resulting groups: their members, flight paths, skins, delays and warning strips. A test hands a
 * lambda to build(), which stores it in a shared table and sends its index by remote call, so that
 * both peers run the same builder against their own controller. The group comes to rest in a
 * holder stream of the wave layer, and build() returns the server's copy. With the default hold of
 * 1000 seconds the group stays dormant, so tests read start values; two tests use short holds to
 * watch it in play or finish. Helpers walk the nested groups in build order, which the index-based
 * checks rely on.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "campaign/ChickenFormations.h"
#include "campaign/ChickenPatterns.h"
#include "campaign/ShipWaves.h"
#include "campaign/StandardWaves.h"
#include "campaign/StreamedWaves.h"
#include "campaign/WaveFrame.h"
#include "core/MathConstants.h"
#include "core/RemoteCall.h"
#include "effects/DangerZoneStrip.h"
#include "effects/SafeZoneStrip.h"
#include "enemies/Asteroid.h"
#include "enemies/ChickenBalloon.h"
#include "enemies/ChickenWanderer.h"
#include "enemies/Comet.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupBezier.h"
#include "enemies/EnemyGroupStream.h"
#include "enemies/EnemyRocketHoming.h"
#include "enemies/FlyingSaucer.h"
#include "support/EnemySession.h"
#include "support/FatalReport.h"
#include "world/AnimatorMoveTo.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/AnimatorSpin.h"
#include "world/BezierSegment.h"
#include "world/ReplicatedSpawn.h"

namespace {

using Build = std::function<EnemyGroup*(const WaveFrame&)>;

// Builders by index; the server and the client share this process.
std::vector<Build>& builds() {
    // The remote call carries just an int and a double, so the lambda stays in this static table
    // and its index travels instead. An index stays valid until TearDown clears the table.
    static std::vector<Build> table;
    return table;
}

// Runs a builder in a body that executes on every peer, as the wave start
// does, and queues the group it returns in a stream of the wave layer that
// lets it in after the given seconds.
class TestWaveBuilder : public GameObject {
    JEX_DECLARE_CLASS()

public:
    void run(int index, double hold);
    // The body that the remote call runs on a peer. It takes the controller current on that peer,
    // so the frame and the finished group belong to the peer's own world, while the table entry is
    // shared.
    void local_run(int index, double hold) {
        GameController* controller = GameController::current();
        const WaveFrame frame(*controller);
        auto* stream = ReplicatedSpawn::make<EnemyGroupStream>();
        stream->setRelease(hold, 0.001, 0.001);
        ReplicatedSpawn::announce(stream);
        // The builder runs here, after the holder has been announced. The index must already be in
        // the table, which holds because build() stores the lambda before it calls run().
        stream->addMember(builds()[size_t(index)](frame));
        controller->waveLayer->netAddChild(stream);
    }
};

JEX_REGISTER_CLASS_HASHED(TestWaveBuilder, GameObject, Creation::SENT);
// The mask names both the server and the clients, so one call gives both peers the group. The
// argument kinds follow the parameters of local_run in order.
JEX_DECLARE_REMOTE_CALL(TestWaveBuilderRunCall, RPC::ON_SERVER | RPC::ON_CLIENTS,
                        &TestWaveBuilder::local_run, CallArg::Int, CallArg::HalfDouble);
JEX_REGISTER_REMOTE_CALL(TestWaveBuilderRunCall, RuntimeClass::nameHash("TestWaveBuilderRunCall"));

// Sends the call rather than running the body directly; local_run is reached through
// executeEverywhere().
void TestWaveBuilder::run(int index, double hold) {
    TestWaveBuilderRunCall(this, index, hold).executeEverywhere();
}

constexpr float W = 400.0f;
constexpr float H = 300.0f;

// Adds to the two-peer session the way to run a builder and the helpers that read groups, paths,
// skins and strips back. The helpers look straight into the objects' fields, so they depend on how
// groups and animators link their children.
class WaveGeneratorTest : public EnemySession {
protected:
    void SetUp() override {
        EnemySession::SetUp();
        // Some builders put up danger or safe zone strips, which draw with this texture. It is
        // added after the base SetUp, before a builder can run.
        textures->add("warningStrip", 64, 32, 1);
    }
    void TearDown() override {
        // The table is static and outlives the fixture. Clearing it drops the stored lambdas and
        // lets the next test start at index 0 again.
        builds().clear();
        EnemySession::TearDown();
    }

    // Runs the builder on every peer; the server's top group, which waits
    // dormant (so that nothing of it moves yet) for hold seconds.
    template <class T = EnemyGroup>
    T* build(Build builder, double hold = 1000.0) {
        // Appending gives each build of a test its own index, size - 1, so a second build does not
        // disturb the first one's entry.
        builds().push_back(std::move(builder));
        auto* runner = new TestWaveBuilder;
        // The runner is registered and replicated before run(), because the call is addressed to
        // this object and the client needs its own copy to receive it. It sits in the player shot
        // layer, so it does not keep the wave layer from being empty at the end of a test that
        // checks for that.
        as(server.get(), [&] {
            server->registerObject(runner, 0);
            runner->netCallPostReplicate();
            runner->netCallPostCreate();
            controller()->playerShotLayer->netAddChild(runner);
            runner->run(int(builds().size()) - 1, hold);
        });
        // A frame has to pass for the client to get the runner and carry out the call; the checks
        // on client strips count on it.
        frame();
        // The newest holder is the last child. Earlier holders may still be waiting in the layer
        // when a test builds more than once.
        const JexBase* holder = static_cast<JexBase*>(controller()->waveLayer->_lastChild);
        // members() lists both released and waiting enemies, so the group is found even if a hold
        // of 0 has already let it into play.
        const std::vector<Enemy*> held = members(holder);
        T* top = held.empty() ? nullptr : dynamic_cast<T*>(held.front());
        // A fatal assertion cannot be used in a function that returns a value, so a missing group
        // or one of the wrong type is reported here and comes back as null. Callers must check the
        // pointer before they use it.
        EXPECT_NE(nullptr, top);
        return top;
    }

    // The members of a group: those in play, then those waiting in a
    // stream or batch.
    static std::vector<Enemy*> members(const JexBase* group) {
        // Streams and batches keep unreleased enemies in a separate list, which is read as well as
        // the children. The result follows build order while nothing has been released, or once
        // everything has been released in order; between those states the two lists are simply
        // joined.
        std::vector<Enemy*> found;
        const JexBase* waiting = nullptr;
        if (auto* stream = dynamic_cast<const EnemyGroupStream*>(group)) {
            waiting = stream->_waiting._list.get();
        } else if (auto* batch = dynamic_cast<const EnemyGroupBatch*>(group)) {
            waiting = batch->_waiting._list.get();
        }
        // A plain group has no waiting list, and the list of a stream or batch may be null, so
        // null entries are skipped. A null group therefore gives an empty result.
        for (const JexBase* list : {group, waiting}) {
            if (!list) continue;
            for (BasicLink* node = list->_firstChild; node; node = node->_next) {
                // Children that are not enemies are passed over, so the counts in the tests are
                // counts of enemies.
                if (auto* enemy = dynamic_cast<Enemy*>(static_cast<JexBase*>(node))) {
                    found.push_back(enemy);
                }
            }
        }
        return found;
    }

    // Every enemy under the group that is not a group itself, in build order.
    static std::vector<Enemy*> leaves(const JexBase* group) {
        // Goes down depth first: a nested group is replaced by its own leaves at its place in the
        // order, and an empty group adds nothing. The great ball, for example, goes from ring to
        // stream to chicken and yields ring 0's eight chickens first.
        std::vector<Enemy*> found;
        for (Enemy* member : members(group)) {
            if (dynamic_cast<EnemyGroup*>(member)) {
                for (Enemy* leaf : leaves(member)) found.push_back(leaf);
            } else {
                found.push_back(member);
            }
        }
        return found;
    }

    // Gives null when the first animator is something other than a path, or when the sequence is
    // empty. Tests that do not check for null rely on the builder putting a path first.
    static AnimatorPath* firstPath(const Enemy* enemy) {
        return dynamic_cast<AnimatorPath*>(static_cast<JexBase*>(enemy->_motion->_firstChild));
    }
    static AnimatorPath* lastPath(const Enemy* enemy) {
        return dynamic_cast<AnimatorPath*>(static_cast<JexBase*>(enemy->_motion->_lastChild));
    }
    static Vec3 start(const AnimatorPath* path) { return path->_path.startPoint; }
    // Evaluates the curve at its normalized end instead of reading a stored point, so it does not
    // matter how many segments the path has.
    static Vec3 end(const AnimatorPath* path) {
        return path->_path.evaluateNormalized(1.0f, nullptr);
    }

    // The warning strips on the client.
    template <class T>
    std::vector<const T*> zonesOnClient() const {
        // Looks at the client's layer, so a strip counts only if it came into being there too.
        // Strips of earlier builds in the same test are counted as well while they last.
        std::vector<const T*> found;
        for (BasicLink* node = controllerOf(*client)->lowEffectLayer->_firstChild; node;
             node = node->_next) {
            if (auto* strip = dynamic_cast<const T*>(static_cast<JexBase*>(node))) {
                found.push_back(strip);
            }
        }
        return found;
    }

    // The cast is unchecked: the caller must pass a chicken, never a ship, a rocket or a group.
    static int skinOf(const Enemy* enemy) { return static_cast<const Chicken*>(enemy)->_skinEnum; }
};

// The point is at (wantX, wantY).
#define EXPECT_AT(wantX, wantY, point)      \
    do {                                    \
        const Vec3 at_ = (point);           \
        EXPECT_NEAR((wantX), at_.x, 0.01f); \
        EXPECT_NEAR((wantY), at_.y, 0.01f); \
    } while (0)

TEST_F(WaveGeneratorTest, HuddlesSpreadTheirEntriesAndSettleOnASpinningRing) {
    auto* top = build<EnemyGroupBatch>([](const WaveFrame& f) -> EnemyGroup* {
        return ChickenFormations(f).createChickenHuddle(10, 3, 5, 50.0f);
    });
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(3, top->_n);
    const std::vector<Enemy*> huddles = members(top);
    ASSERT_EQ(10u, huddles.size());
    // The values fit 3 * i modulo 23: huddle 7 has 21, huddle 8 has 24 - 23 = 1 and huddle 9 has
    // 27 - 23 = 4.
    const std::vector<int> skins = {0, 3, 6, 9, 12, 15, 18, 21, 1, 4};
    for (size_t i = 0; i < huddles.size(); ++i) {
        auto* spin =
            dynamic_cast<AnimatorSpin*>(static_cast<JexBase*>(huddles[i]->_motion->_firstChild));
        ASSERT_NE(nullptr, spin);
        EXPECT_EQ(0.5f, spin->_rotationRate);
        const std::vector<Enemy*> chickens = members(huddles[i]);
        ASSERT_EQ(5u, chickens.size());
        for (const Enemy* chicken : chickens) {
            const int skin = skinOf(chicken);
            // A chicken may carry the special skin in place of its huddle's, so both are accepted
            // here and in the other skin checks.
            EXPECT_TRUE(skin == skins[i] || skin == Chicken::SPECIAL_SKIN) << i << " " << skin;
            const AnimatorPath* path = firstPath(chicken);
            ASSERT_NE(nullptr, path);
            EXPECT_EQ(1.0f, path->_alphaEnd);
            // Path points are relative to the huddle's centre, so the distance from the origin is
            // the ring radius given to the builder.
            EXPECT_NEAR(50.0f, std::hypot(end(path).x, end(path).y), 0.01f);
        }
    }
    // F = 200: right to left, then left to right.
    const std::vector<float> entries = {220.0f, 0.0f, -220.0f, -73.33f, 73.33f};
    // The first sweep takes two steps of 220, from 220 to -220. The way back takes steps of 440 /
    // 3 = 146.67, so chicken 3 enters at -220 + 146.67 = -73.33 and chicken 4 at 73.33.
    const std::vector<Enemy*> first = members(huddles[0]);
    for (size_t j = 0; j < entries.size(); ++j) {
        EXPECT_AT(entries[j], 1.1f * H, start(firstPath(first[j])));
    }
}

TEST_F(WaveGeneratorTest, SquareDancingPlacesItsGridAndStartsLeftCentreRight) {
    auto* top = build<EnemyGroupBatch>([](const WaveFrame& f) -> EnemyGroup* {
        return ChickenFormations(f).createSquareDancing(4, 3, 150.0f, 4, 5);
    });
    ASSERT_NE(nullptr, top);
    const std::vector<Enemy*> formations = members(top);
    ASSERT_EQ(4u, formations.size());
    // The places are -0.75 W, 0 and 0.75 W and repeat after three, so the fourth formation is on
    // the left again.
    const std::vector<float> startX = {-300.0f, 0.0f, 300.0f, -300.0f};
    for (size_t i = 0; i < formations.size(); ++i) {
        ASSERT_NE(nullptr, dynamic_cast<EnemyGroupBezier*>(formations[i]));
        EXPECT_NEAR(startX[i], formations[i]->_motion->_relOutputPos.x, 0.01f);
        EXPECT_NEAR(0.5f * H, formations[i]->_motion->_relOutputPos.y, 0.01f);
        const std::vector<Enemy*> chickens = members(formations[i]);
        ASSERT_EQ(20u, chickens.size());
        // The ends are relative to the formation's centre. The first chicken built takes the top
        // left corner and the last of the 4 x 5 = 20 the bottom right one.
        EXPECT_AT(-80.0f, 100.0f, end(firstPath(chickens.front())));
        EXPECT_AT(80.0f, -100.0f, end(firstPath(chickens.back())));
        // Row 0 enters highest: 1.1 H + 5 x 100.
        EXPECT_AT(0.0f, 1.1f * H + 500.0f, start(firstPath(chickens.front())));
    }
}

TEST_F(WaveGeneratorTest, TheGreatBallFillsFourRingsWithFiftySixChickens) {
    auto* top =
        build([](const WaveFrame& f) { return ChickenFormations(f).createGreatBall(4, 1); });
    ASSERT_NE(nullptr, top);
    EXPECT_NEAR(50.0f, top->_motion->_relOutputPos.y, 0.01f);
    const std::vector<Enemy*> rings = members(top);
    ASSERT_EQ(4u, rings.size());
    // The rings hold 8, 12, 16 and 20 chickens, which makes 56.
    EXPECT_EQ(56u, leaves(top).size());
    for (size_t i = 0; i < rings.size(); ++i) {
        const std::vector<Enemy*> streams = members(rings[i]);
        ASSERT_EQ(1u, streams.size());
        // Ring i is held back 2 * i seconds, so the outermost one starts after 6 seconds.
        EXPECT_DOUBLE_EQ(2.0 * double(i),
                         static_cast<EnemyGroupStream*>(streams[0])->_releaseTimer);
        const std::vector<Enemy*> chickens = members(streams[0]);
        ASSERT_EQ(8u + 4u * i, chickens.size());
        const float radius = 100.0f + 50.0f * float(i);
        EXPECT_AT(radius, 0.0f, end(firstPath(chickens[0])));
        const int skin = skinOf(chickens[0]);
        EXPECT_TRUE(skin == int(3 * i) || skin == Chicken::SPECIAL_SKIN);
    }
}

TEST_F(WaveGeneratorTest, TheGreatBallStopsAtMoreThanFourCircles) {
    // In this style the child process of a death test starts the test program afresh instead of
    // carrying on from a bare fork, which matters when the process may have other threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_FATAL(
        build([](const WaveFrame& f) { return ChickenFormations(f).createGreatBall(5, 1); }),
        "circles<=4");
}

TEST_F(WaveGeneratorTest, TerminatorsWaitOnTheEdgeBetweenTwoDangerZones) {
    auto* top = build<EnemyGroupBatch>([](const WaveFrame& f) -> EnemyGroup* {
        return ChickenFormations(f).createTerminators(30, 4);
    });
    ASSERT_NE(nullptr, top);
    EXPECT_EQ(4, top->_n);
    const std::vector<Enemy*> chickens = members(top);
    ASSERT_EQ(30u, chickens.size());
    for (const Enemy* chicken : chickens) {
        EXPECT_NE(nullptr, dynamic_cast<const ChickenWanderer*>(chicken));
        // The group is still held, so the chickens must be dormant and at their starting places,
        // which the next check needs.
        EXPECT_TRUE(chicken->_bDormant);
        // The larger of the two ratios is 1 exactly on the rectangle of 440 by 330 half-extents. A
        // chicken at (440, 100) gives max(1, 0.3) = 1; a point inside gives less and one outside
        // more.
        const Vec3 at = chicken->_motion->_relOutputPos;
        EXPECT_NEAR(1.0f, std::max(std::fabs(at.x) / (1.1f * W), std::fabs(at.y) / (1.1f * H)),
                    1e-4f);
    }
    // The strips come with the build and not with the release, since the chickens have not been
    // let in yet.
    const auto zones = zonesOnClient<DangerZoneStrip>();
    EXPECT_EQ(2u, zones.size());
}

TEST_F(WaveGeneratorTest, HarmonicsFlyFourDelayedLinesOfTwelve) {
    auto* top = build<EnemyGroupBatch>([](const WaveFrame& f) -> EnemyGroup* {
        return ChickenPatterns(f).createChickenHarmonics(2);
    });
    ASSERT_NE(nullptr, top);
    const std::vector<Enemy*> groups = members(top);
    ASSERT_EQ(2u, groups.size());
    for (const Enemy* group : groups) {
        const std::vector<Enemy*> streams = members(group);
        ASSERT_EQ(4u, streams.size());
        EXPECT_EQ(48u, leaves(group).size());
        for (size_t j = 0; j < streams.size(); ++j) {
            EXPECT_DOUBLE_EQ(3.0 * double(j),
                             static_cast<EnemyGroupStream*>(streams[j])->_releaseTimer);
            const std::vector<Enemy*> line = members(streams[j]);
            const float sign = j % 2 == 0 ? 1.0f : -1.0f;
            EXPECT_AT(-1.1f * W * sign, 100.0f * float(j), start(firstPath(line[0])));
            EXPECT_TRUE(line[0]->_motion->_bKillWhenDone);
        }
    }
    // One strip serves the whole wave, although there are two groups.
    EXPECT_EQ(1u, zonesOnClient<SafeZoneStrip>().size());
}

TEST_F(WaveGeneratorTest, ChickenWaveRowsFollowTheSweep) {
    auto* top = build([](const WaveFrame& f) -> EnemyGroup* {
        return ChickenFormations(f).createChickenWave(3, 1.0f, 75.0f, kPi);
    });
    ASSERT_NE(nullptr, top);
    // Three rows over a sweep of pi stand at a = 0, pi / 2 and pi; the first two are checked.
    const std::vector<Enemy*> rows = members(top);
    ASSERT_EQ(3u, rows.size());
    // a = 0: one chicken at 0.8 W; a = pi/2: four, 70 apart, centred.
    EXPECT_NEAR(0.8f * W, rows[0]->_motion->_relOutputPos.x, 0.01f);
    EXPECT_EQ(1u, members(rows[0]).size());
    std::vector<float> places;
    for (const Enemy* chicken : members(rows[1]))
        places.push_back(chicken->_motion->_relOutputPos.x);
    // An exact comparison that also fixes the order from left to right: (n - 1.5) * 70 for n = 0
    // to 3. These floats are representable without rounding.
    EXPECT_EQ(std::vector<float>({-105.0f, -35.0f, 35.0f, 105.0f}), places);
    EXPECT_NEAR(0.0f, rows[1]->_motion->_relOutputPos.x, 0.01f);
}

TEST_F(WaveGeneratorTest, AcrobaticsShiftOnlyWhenBothAxesAreFlipped) {
    struct Case {
        bool flipX;
        bool flipY;
        float startX;
        float startY;
    };
    // One flip alone mirrors the start point. With both flips it is mirrored and then moved 50 to
    // the right, from -440 to -390.
    for (const Case& c :
         {Case{false, false, 1.1f * W, 1.1f * H}, Case{true, false, -1.1f * W, 1.1f * H},
          Case{false, true, 1.1f * W, -1.1f * H}, Case{true, true, -1.1f * W + 50.0f, -1.1f * H}}) {
        SCOPED_TRACE(std::to_string(c.flipX) + std::to_string(c.flipY));
        // The case is captured by value, because the table keeps the lambda until TearDown, longer
        // than the list of cases exists.
        auto* top = build<EnemyGroupBatch>([c](const WaveFrame& f) -> EnemyGroup* {
            return ChickenPatterns(f).createChickenAcrobatics(3, 250.0f, c.flipX, c.flipY);
        });
        ASSERT_NE(nullptr, top);
        EXPECT_EQ(1, top->_n);
        const std::vector<Enemy*> streams = members(top);
        ASSERT_EQ(4u, streams.size());
        const std::vector<Enemy*> chickens = members(streams[0]);
        ASSERT_EQ(3u, chickens.size());
        EXPECT_AT(c.startX, c.startY, start(firstPath(chickens[0])));
        // The shift moves both ends the same way. With both flips the path runs from -390 to 440 +
        // 50 = 490, and as negating the start gives 390, twice the shift has to be added.
        EXPECT_AT(-c.startX + 2.0f * (c.flipX && c.flipY ? 50.0f : 0.0f), -c.startY,
                  end(firstPath(chickens[0])));
        const std::vector<int> skins = {skinOf(chickens[0]), skinOf(chickens[1]),
                                        skinOf(chickens[2])};
        EXPECT_TRUE(skins[0] == 15 || skins[0] == Chicken::SPECIAL_SKIN);
        EXPECT_TRUE(skins[1] == 18 || skins[1] == Chicken::SPECIAL_SKIN);
        EXPECT_TRUE(skins[2] == 0 || skins[2] == Chicken::SPECIAL_SKIN);
    }
}

TEST_F(WaveGeneratorTest, EggShipsFromBehindRiseThroughADangerStrip) {
    auto* top = build([](const WaveFrame& f) -> EnemyGroup* {
        return ShipWaves(f).createEggShipsFromBehind(5, 1.0f, 3.0f, 100.0f, 200.0f);
    });
    ASSERT_NE(nullptr, top);
    const std::vector<Enemy*> ships = members(top);
    ASSERT_EQ(5u, ships.size());
    for (const Enemy* ship : ships) {
        const AnimatorPath* path = firstPath(ship);
        // The path goes straight up from -1.3 H to 1.3 H, both beyond the edges, at an x that
        // stays the same.
        EXPECT_NEAR(-390.0f, start(path).y, 0.01f);
        EXPECT_NEAR(390.0f, end(path).y, 0.01f);
        EXPECT_NEAR(start(path).x, end(path).x, 0.01f);
        EXPECT_LT(std::fabs(start(path).x), 0.8f * W + 0.01f);
        EXPECT_TRUE(ship->_motion->_bKillWhenDone);
        EXPECT_GE(path->_speed, 100.0f);
        EXPECT_LT(path->_speed, 200.0f);
    }
    const auto zones = zonesOnClient<DangerZoneStrip>();
    ASSERT_EQ(1u, zones.size());
    // The strip lies at -0.9 H, just inside the lower edge, where the ships come into view.
    EXPECT_NEAR(-270.0f, zones[0]->position.y, 0.01f);
}

TEST_F(WaveGeneratorTest, EggShipFlyByCrossesAroundTheSafeZoneOnlyWithTheFlag) {
    for (const bool bSafe : {true, false}) {
        SCOPED_TRACE(bSafe);
        auto* top = build([bSafe](const WaveFrame& f) -> EnemyGroup* {
            return ShipWaves(f).createEggShipFlyBy(2, 2.0f, 150.0f, bSafe);
        });
        ASSERT_NE(nullptr, top);
        const std::vector<Enemy*> ships = members(top);
        ASSERT_EQ(2u, ships.size());
        const float middle = bSafe ? -200.0f : 100.0f;
        for (size_t i = 0; i < 2; ++i) {
            // The second ship mirrors the first. Ship 0 starts at (520, -390); with the flag its
            // checked point is at x = -200, across the centre, and without it at x = 100, on the
            // side it came from.
            const float side = i == 0 ? 1.0f : -1.0f;
            const BasicLink* first = firstPath(ships[i])->_path.segments._firstChild;
            EXPECT_AT(middle * side, 0.0f, static_cast<const BezierSegment*>(first)->p1);
            EXPECT_AT(1.3f * W * side, -1.3f * H, start(firstPath(ships[i])));
        }
    }
    // Counted after both rounds: the build with the flag gave the one strip and the build without
    // it gave none.
    EXPECT_EQ(1u, zonesOnClient<SafeZoneStrip>().size());
}

TEST_F(WaveGeneratorTest, SaucersFlyAtTheSpeedOfTheirSize) {
    auto* top = build([](const WaveFrame& f) -> EnemyGroup* {
        return ShipWaves(f).createSaucers(12, 0.25f, 2.5f, 100.0f, 300.0f);
    });
    ASSERT_NE(nullptr, top);
    for (const Enemy* saucer : members(top)) {
        const auto* move = dynamic_cast<const AnimatorMoveTo*>(
            static_cast<JexBase*>(saucer->_motion->_firstChild));
        ASSERT_NE(nullptr, move);
        // The size is read from the saucer, as it differs between them, and the speed must follow
        // from it: size 2 gives 100 + 50 * 2 = 200.
        EXPECT_EQ(100.0f + 50.0f * float(static_cast<const FlyingSaucer*>(saucer)->_size),
                  move->_speed);
        EXPECT_NEAR(-1.2f * W, saucer->_motion->_relOutputPos.x, 0.01f);
        // The target has the height of the start, so the flight is level.
        EXPECT_NEAR(saucer->_motion->_relOutputPos.y, move->_posTo.y, 0.01f);
    }
}

// The shared draws of the generator, replayed from the generator's state
// before it ran.
class ReplayedDraws {
public:
    // Works on a copy of the state, so replaying does not advance the server's own generator.
    explicit ReplayedDraws(const NetRandom& state) : _random(state) {}
    // Uses up one draw and gives 0 to n - 1; n must be above zero.
    int getI(int n) { return int(_random.next() % uint32_t(n)); }
    float getF(float x) {
        // Scales one draw to the range from 0 to x. The highest draw gives x itself, which the
        // remainder below turns into 0.
        const double r = double(x) * double(_random.next()) / 4294967295.0;
        return float(std::fmod(r, double(x)));
    }

private:
    NetRandom _random;
};

// Side, height, stage, then speed, balloon after balloon.
TEST_F(WaveGeneratorTest, BalloonsDrawSideHeightStageAndSpeedInThatOrder) {
    // Must be taken before build(), which advances the server's generator.
    ReplayedDraws draws(server->netRandom);
    auto* top = build([](const WaveFrame& f) -> EnemyGroup* {
        return ShipWaves(f).createBalloons(4, 1.0f, 50.0f, 100.0f, 1, 3);
    });
    ASSERT_NE(nullptr, top);
    const std::vector<Enemy*> balloons = members(top);
    ASSERT_EQ(4u, balloons.size());
    for (const Enemy* balloon : balloons) {
        // These four statements must stay in this order, because each uses up the next draw. One
        // draw more, less or out of place would shift the values of all balloons after it.
        const float side = draws.getI(2) != 0 ? -1.0f : 1.0f;
        // A draw from 0 to 1 puts the height between -0.25 H = -75 and 0.75 H = 225.
        const float y = (draws.getF(1.0f) - 0.25f) * H;
        const int stage = 1 + draws.getI(3);
        const float speed = 50.0f + draws.getF(50.0f);
        EXPECT_EQ(stage, static_cast<const ChickenBalloon*>(balloon)->_enemyStage);
        const AnimatorPath* path = firstPath(balloon);
        EXPECT_AT(-1.1f * W * side, y, start(path));
        EXPECT_AT(1.1f * W * side, y, end(path));
        EXPECT_FLOAT_EQ(speed, path->_speed);
        EXPECT_TRUE(balloon->_motion->_bKillWhenDone);
    }
}

TEST_F(WaveGeneratorTest, MissileStrikesStartWhereTheirCountPutsThem) {
    auto* strike = build([](const WaveFrame& f) -> EnemyGroup* {
        return ShipWaves(f).createMissileStrike(16, 0.25f, 300.0f);
    });
    ASSERT_NE(nullptr, strike);
    const std::vector<Enemy*> rockets = members(strike);
    ASSERT_EQ(16u, rockets.size());
    // The last of 16 rockets is at (-520, -225), and its heading differs from the first one's by
    // pi.
    const AnimatorSequence* last = rockets[15]->_motion;
    EXPECT_AT(-1.3f * W, -0.75f * H, last->_relOutputPos);
    EXPECT_NEAR(-kPi / 4.0f, last->_relOutputHeading, 1e-5f);
    EXPECT_NEAR(3.0f * kPi / 4.0f, rockets[0]->_motion->_relOutputHeading, 1e-5f);

    auto* row = build([](const WaveFrame& f) -> EnemyGroup* {
        return ShipWaves(f).createMissileStrikeB(12, 0.5f, 250.0f);
    });
    ASSERT_NE(nullptr, row);
    const std::vector<Enemy*> falling = members(row);
    ASSERT_EQ(12u, falling.size());
    // The row spans -360 to 360 at a height of 390, above the upper edge.
    EXPECT_AT(-0.9f * W, 1.3f * H, falling.front()->_motion->_relOutputPos);
    EXPECT_AT(0.9f * W, 1.3f * H, falling.back()->_motion->_relOutputPos);
}

TEST_F(WaveGeneratorTest, TheClassicInvasionFillsItsGridFromEitherSide) {
    for (const bool bMirrored : {false, true}) {
        SCOPED_TRACE(bMirrored);
        auto* top = build([bMirrored](const WaveFrame& f) {
            return StandardWaves(f).createClassicInvasion(bMirrored);
        });
        ASSERT_NE(nullptr, top);
        EXPECT_TRUE(top->_motion->_bLooping);
        const std::vector<Enemy*> chickens = leaves(top);
        ASSERT_EQ(32u, chickens.size());
        // Mirroring changes the sign of x alone; heights and build order stay the same.
        const float s = bMirrored ? -1.0f : 1.0f;
        // Column by column, top row first.
        EXPECT_AT(-250.0f * s, 220.0f, end(firstPath(chickens[0])));
        // Four chickens fill a column from 220 down to 20, so index 3 is the foot of the first
        // column and index 31 that of the eighth.
        EXPECT_AT(-250.0f * s, 20.0f, end(firstPath(chickens[3])));
        EXPECT_AT(250.0f * s, 20.0f, end(firstPath(chickens[31])));
        EXPECT_AT(-1.1f * W * s, -0.9f * H, start(firstPath(chickens[0])));
    }
}

// Released into play, the chickens fly their paths and end up in their
// places of the moving formation, on the server and on the client alike.
TEST_F(WaveGeneratorTest, FormationsSettleInTheirPlacesOnEveryPeer) {
    // The player's ship would ram chickens that swing low on their way in.
    as(server.get(), [&] { controller()->shipLayer->releaseChildren(); });
    auto* grid = build(
        [](const WaveFrame& f) { return StandardWaves(f).createClassicInvasion(false); }, 0.0);
    ASSERT_NE(nullptr, grid);
    // 32 chickens 0.1 s apart, each 1 / 0.35 s on its way, and some to spare.
    frames(200);
    const std::vector<Enemy*> chickens = leaves(grid);
    ASSERT_EQ(32u, chickens.size());
    // The server's group serves as the key, and mirror() finds its counterpart on the peer being
    // checked.
    for (const NetRole* role :
         {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        const Enemy* swaying = mirror<Enemy>(*role, grid);
        ASSERT_NE(nullptr, swaying);
        // The grid sways sideways within 100 units of the centre.
        EXPECT_LE(std::fabs(swaying->position.x), 100.5f);
        for (int k = 0; k < 32; ++k) {
            const Enemy* chicken = mirror<Enemy>(*role, chickens[size_t(k)]);
            ASSERT_NE(nullptr, chicken);
            // k / 4 is the column and k % 4 the row, both in whole numbers. Chicken 5 is in column
            // 1 and row 1, so it belongs at x = 71.4 - 250 = -178.6 plus the sway, and y = 220 -
            // 66.7 = 153.3.
            EXPECT_NEAR(float(k / 4) / 7.0f * 500.0f - 250.0f + swaying->position.x,
                        chicken->_motion->_outputPos.x, 1.0f)
                << k;
            EXPECT_NEAR(220.0f - 200.0f * float(k % 4) / 3.0f, chicken->_motion->_outputPos.y, 1.0f)
                << k;
        }
    }

    auto* carousel =
        build([](const WaveFrame& f) { return ChickenFormations(f).createGreatBall(4, 1); }, 0.0);
    ASSERT_NE(nullptr, carousel);
    // The outer ring starts 6 s late and flies 2 s; 20 chickens 0.25 s apart.
    frames(300);
    const std::vector<Enemy*> balls = leaves(carousel);
    ASSERT_EQ(56u, balls.size());
    for (size_t k = 0; k < balls.size(); ++k) {
        // The limits are running totals of the ring sizes: 8, 8 + 12 = 20, 20 + 16 = 36. Chicken
        // 20 is thus the first of the third ring.
        const float radius = k < 8 ? 100.0f : k < 20 ? 150.0f : k < 36 ? 200.0f : 250.0f;
        for (const NetRole* role :
             {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
            const Enemy* chicken = mirror<Enemy>(*role, balls[k]);
            ASSERT_NE(nullptr, chicken);
            // Measures the distance from the ball's centre at (0, 50), so the result holds at
            // whatever angle a chicken has reached.
            EXPECT_NEAR(
                radius,
                std::hypot(chicken->_motion->_outputPos.x, chicken->_motion->_outputPos.y - 50.0f),
                1.0f)
                << k;
        }
    }
}

TEST_F(WaveGeneratorTest, RowAndColumnInvasionsStepTheSkinUpToTheSpecialOne) {
    struct Case {
        int planet;
        std::vector<int> rowSkins;
    };
    // The second filling is one skin above the first, except on planet 12, where both have 24.
    for (const Case& c : {Case{11, {0, 1}}, Case{9, {21, 22}}, Case{12, {24, 24}}}) {
        SCOPED_TRACE(c.planet);
        // Both peers run the builder against their own controller, so the planet has to be set on
        // both or their skins would differ.
        for (GameController* gc : {controllerOf(*server), controllerOf(*client)})
            gc->planet = c.planet;
        auto* rows =
            build([](const WaveFrame& f) { return StandardWaves(f).createRowInvasion(2); });
        ASSERT_NE(nullptr, rows);
        const std::vector<Enemy*> chickens = leaves(rows);
        ASSERT_EQ(64u, chickens.size());
        // Each row: its first filling, then its second.
        for (size_t i = 0; i < chickens.size(); ++i) {
            // Skins change after every eight chickens: index 20 gives 20 / 8 = 2, an even run, and
            // so the first filling's skin.
            const int expected = c.rowSkins[(i / 8) % 2];
            const int skin = skinOf(chickens[i]);
            EXPECT_TRUE(skin == expected || skin == Chicken::SPECIAL_SKIN) << i << " " << skin;
        }
    }
    auto* columns =
        build([](const WaveFrame& f) { return StandardWaves(f).createColumnInvasion(3); });
    ASSERT_NE(nullptr, columns);
    const std::vector<Enemy*> batches = members(columns);
    ASSERT_EQ(8u, batches.size());
    EXPECT_EQ(96u, leaves(columns).size());
    // The inner columns start at once, the outer ones 1.5 s later.
    const std::vector<double> delays = {1.5, 1.0, 0.5, 0.0, 0.0, 0.5, 1.0, 1.5};
    // The first stream of a column waits half a second for each column between it and the middle
    // pair: column 1 has two steps, so 1.0.
    for (size_t i = 0; i < batches.size(); ++i) {
        const std::vector<Enemy*> streams = members(batches[i]);
        ASSERT_EQ(3u, streams.size());
        EXPECT_DOUBLE_EQ(delays[i], static_cast<EnemyGroupStream*>(streams[0])->_releaseTimer);
    }
}

TEST_F(WaveGeneratorTest, AnEmptyChickenBatchFinishesOnceReleased) {
    // The hold of 0.1 seconds keeps the empty batch waiting while build() runs its frame, so it
    // can still be found and returned.
    auto* batch = build<EnemyGroupBatch>(
        [](const WaveFrame& f) -> EnemyGroup* { return f.controller().createChickenBatch(0, 3); },
        0.1);
    ASSERT_NE(nullptr, batch);
    EXPECT_TRUE(members(batch).empty());
    frames(4);
    // The layer must be empty, so the holder stream has to be gone as well as the batch. The batch
    // pointer is not used after the frames have run.
    EXPECT_EQ(nullptr, controllerOf(*server)->waveLayer->_firstChild);
    EXPECT_EQ(nullptr, controllerOf(*client)->waveLayer->_firstChild);
}

TEST_F(WaveGeneratorTest, CometsRiseFromBelowAndFieldsEnterFromTheEdge) {
    auto* comets = build([](const WaveFrame& f) -> EnemyGroup* {
        return StreamedWaves(f).createComets(20, 150.0f, 0.4f, 1.0f, 12.0);
    });
    ASSERT_NE(nullptr, comets);
    EXPECT_EQ(20u, members(comets).size());
    // The 12 seconds shared among 20 comets give 12 / 20 = 0.6.
    EXPECT_DOUBLE_EQ(0.6, static_cast<EnemyGroupStream*>(comets)->_separationDelayMax);
    for (const Enemy* comet : members(comets)) {
        EXPECT_NEAR(-H - 256.0f, comet->position.y, 0.01f);
        EXPECT_LT(std::fabs(comet->position.x), 0.9f * W + 0.01f);
    }
    // Going down, the band lies across the view and its points inside the
    // field move up to its top edge; going right, they move to its left
    // edge. Points of the band outside the field stay where they are.
    for (const bool bDown : {true, false}) {
        SCOPED_TRACE(bDown);
        auto* field = build([bDown](const WaveFrame& f) -> EnemyGroup* {
            return StreamedWaves(f).spawnAsteroidField(0, 40, bDown ? 3.0f * kPi / 2.0f : 0.0f,
                                                       100.0f, 200.0f, 15.0);
        });
        ASSERT_NE(nullptr, field);
        ASSERT_EQ(40u, members(field).size());
        for (const Enemy* rock : members(field)) {
            // Along is the axis on which the band stretches, across the one in which the rocks
            // fly: x and y when going down, y and x when going right.
            const float along = bDown ? rock->position.x : rock->position.y;
            const float across = bDown ? rock->position.y : rock->position.x;
            const float half = bDown ? W + 50.0f : H + 50.0f;
            const float edge = bDown ? H + 50.0f : -W - 50.0f;
            // Going down, a rock at x = 200 is within 450 and so must be at y = 350, while one at
            // x = 600 stays at y = 0.
            EXPECT_NEAR(std::fabs(along) < half ? edge : 0.0f, across, 0.01f) << along;
        }
    }
}

}  // namespace
