/*
 * Checks how enemy groups take members in, keep them and end: the plain group, the stream, the
 * batch and the wandering group. The tests build a group in the server's wave, hand it members and
 * advance time in one of two ways: frame() runs server and client together, while serverTick ticks
 * one group alone for a chosen length. Members given to a stream or batch wait in a queue until a
 * tick lets them in, and a group with nobody left ends itself. Objects expected to go are followed
 * by UID, as their pointers do not outlast them.
 */
#include <gtest/gtest.h>

#include <vector>

#include "enemies/Chicken.h"
#include "enemies/EnemyGroupBatch.h"
#include "enemies/EnemyGroupBezier.h"
#include "enemies/EnemyGroupStream.h"
#include "support/EnemySession.h"
#include "world/AnimatorPath.h"
#include "world/AnimatorSequence.h"
#include "world/BezierSegment.h"
#include "world/ObjectRefNode.h"

namespace {

class EnemyGroupTest : public EnemySession {
protected:
    template <class Group, class Setup>
    Group* makeGroup(Setup setup) {
        return buildInWave<Group>(setup);
    }

    Enemy* makeMember(int health, EnemyGroup* group) {
        return build<TestEnemy>(
            [&](Enemy& e) {
                e.construct();
                e.setHealth(health);
            },
            [&](Enemy& e) { group->addMember(&e); });
    }

    // Takes the group by its own class, so addMember is looked up in the stream or batch, whereas
    // makeMember looks it up in EnemyGroup.
    template <class Group>
    Enemy* queueMember(Group* group) {
        return build<TestEnemy>(
            [](Enemy& e) {
                e.construct();
                e.setHealth(10);
            },
            [&](Enemy& e) { group->addMember(&e); });
    }

    // Ticks this one group on the server without a frame, so the client and the other objects
    // stand still. The clock moves first, so the group gets the time at the end of its tick.
    void serverTick(Enemy* group, double dt) {
        as(server.get(), [&] {
            clock += dt;
            group->tick(clock, dt);
        });
    }

    static std::vector<Enemy*> membersOf(const JexBase* group) {
        std::vector<Enemy*> members;
        for (BasicLink* node = group->_firstChild; node; node = node->_next) {
            members.push_back(static_cast<Enemy*>(node));
        }
        return members;
    }

    double clock = 0.0;
};

// Members die in the listed rounds; each round's kills fall between two
// ticks of the group. Every peer credits the bonus.
TEST_F(EnemyGroupTest, PeckingOrderPaysForFourOrMoreKillsInReleaseOrder) {
    struct Case {
        const char* name;
        bool bBatch;
        int members;
        std::vector<std::vector<int>> rounds;
        // In the paying cases this is 500 for each member: 4 give 2000, 5 give 2500. The cases
        // that pay nothing break one condition each: too few members, a wrong order, two deaths in
        // one tick, or a group that is a batch.
        int bonus;
    };
    const Case cases[] = {
        {"four in order", false, 4, {{0}, {1}, {2}, {3}}, 2000},
        {"five in order", false, 5, {{0}, {1}, {2}, {3}, {4}}, 2500},
        {"three in order", false, 3, {{0}, {1}, {2}}, 0},
        {"one out of order", false, 4, {{1}, {0}, {2}, {3}}, 0},
        {"two kills between ticks", false, 4, {{0, 1}, {2}, {3}}, 0},
        {"a batch never pays", true, 4, {{0}, {1}, {2}, {3}}, 0},
    };
    TestGun* gun = makeGun();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyGroup* group = nullptr;
        std::vector<Enemy*> members;
        if (c.bBatch) {
            // A count of 10 is more than the four members, so the frame below brings all of them
            // into play before the first shot.
            auto* batch = makeGroup<EnemyGroupBatch>([](EnemyGroupBatch& g) { g.setCount(10); });
            for (int i = 0; i < c.members; ++i) members.push_back(queueMember(batch));
            group = batch;
        } else {
            group = makeGroup<EnemyGroup>([](EnemyGroup& g) { g.construct(); });
            for (int i = 0; i < c.members; ++i) members.push_back(makeMember(10, group));
        }
        const int groupUID = group->objectUID;
        frame();
        // Read after the members exist and before the first kill. The kills themselves earn
        // nothing here, so the whole difference at the end is the bonus.
        const int before = player()->_score.get();
        const int clientBefore = playerOf(*client)->_score.get();
        for (const std::vector<int>& round : c.rounds) {
            for (int k : round) shoot(gun, members[size_t(k)], 100);
            frame();
        }
        frames(2);
        EXPECT_EQ(nullptr, server->tryFindObject(groupUID));
        EXPECT_EQ(nullptr, client->tryFindObject(groupUID));
        EXPECT_EQ(before + c.bonus, player()->_score.get());
        EXPECT_EQ(clientBefore + c.bonus, playerOf(*client)->_score.get());
    }
}

TEST_F(EnemyGroupTest, AnEmptyGroupEndsOnItsFirstServerTickOnEveryPeer) {
    auto* group = makeGroup<EnemyGroup>([](EnemyGroup& g) { g.construct(); });
    // Its first release would be five seconds away, yet the stream ends at once, since it has
    // neither members nor anyone waiting.
    auto* stream =
        makeGroup<EnemyGroupStream>([](EnemyGroupStream& g) { g.setRelease(5.0, 1.0, 1.0); });
    const int groupUID = group->objectUID;
    const int streamUID = stream->objectUID;
    frames(2);
    for (const NetRole* role :
         {static_cast<NetRole*>(server.get()), static_cast<NetRole*>(client)}) {
        EXPECT_EQ(nullptr, role->tryFindObject(groupUID));
        EXPECT_EQ(nullptr, role->tryFindObject(streamUID));
        EXPECT_EQ(nullptr, controllerOf(*role)->waveLayer->_firstChild);
    }
}

// The number of members let in after each server tick of the given lengths.
TEST_F(EnemyGroupTest, StreamsLetMembersInAsTheirTimerRunsOut) {
    struct Case {
        const char* name;
        double initialDelay, min, max;
        std::vector<double> ticks;
        // Members in play after each tick. With a gap of 0.1, the first enters on tick 1; the gap
        // then needs three ticks of 0.04, or 0.12, so the next enter on ticks 4 and 7. Time run
        // over is not carried on: after a tick of 0.35 one member is in, not four, and a full gap
        // follows.
        std::vector<int> inPlay;
    };
    const Case cases[] = {
        {"one per gap",
         0.0,
         0.1,
         0.1,
         {0.04, 0.04, 0.04, 0.04, 0.04, 0.04, 0.04},
         {1, 1, 1, 2, 2, 2, 3}},
        {"a long frame lets one in and restarts the gap",
         0.0,
         0.1,
         0.1,
         {0.35, 0.04, 0.04, 0.04},
         {1, 1, 1, 2}},
        {"no gap lets everyone in at once", 0.0, 0.0, 0.0, {0.04}, {5}},
        {"initial delay", 0.1, 0.5, 0.5, {0.04, 0.04, 0.04, 0.04}, {0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* stream = makeGroup<EnemyGroupStream>(
            [&](EnemyGroupStream& g) { g.setRelease(c.initialDelay, c.min, c.max); });
        for (int i = 0; i < 5; ++i) queueMember(stream);
        std::vector<int> inPlay;
        for (double dt : c.ticks) {
            serverTick(stream, dt);
            inPlay.push_back(stream->countChildren());
        }
        EXPECT_EQ(c.inPlay, inPlay);
    }
}

TEST_F(EnemyGroupTest, AStreamWhoseTimerRanOutLetsALateMemberInOnItsNextTick) {
    auto* stream =
        makeGroup<EnemyGroupStream>([](EnemyGroupStream& g) { g.setRelease(0.0, 1.0, 1.0); });
    queueMember(stream);
    serverTick(stream, 0.04);
    // The gap of 1.0 runs out with nobody waiting. The first member, still in play, keeps the
    // stream from ending, and the late one enters after 0.04 instead of waiting another second.
    serverTick(stream, 2.0);
    ASSERT_EQ(1, stream->countChildren());
    queueMember(stream);
    serverTick(stream, 0.04);
    EXPECT_EQ(2, stream->countChildren());
}

// Waiting members sleep, hidden from collision scans, on every peer; let in,
// they wake up and fly in the stream's frame.
TEST_F(EnemyGroupTest, WaitingMembersAreDormantAndNeverHit) {
    auto* stream =
        makeGroup<EnemyGroupStream>([](EnemyGroupStream& g) { g.setRelease(0.2, 1.0, 1.0); });
    Chicken* chicken = build<Chicken>([](Chicken& c) { c.construct(); },
                                      [&](Chicken& c) { stream->addMember(&c); });
    frame();
    Chicken* copy = mirror<Chicken>(*client, chicken);
    ASSERT_NE(nullptr, copy);
    for (const Chicken* c : {chicken, copy}) EXPECT_TRUE(c->_bDormant);
    // Counts the circle entries that still give a target. A dormant enemy's circle gives none, so
    // the count goes from 0 to 1 when the chicken wakes.
    auto targets = [&](const NetRole& role) {
        int live = 0;
        const JexBase& circles = controllerOf(role)->enemyCircles;
        for (BasicLink* node = circles._firstChild; node; node = node->_next) {
            if (static_cast<ObjectRefNode*>(node)->liveTarget()) ++live;
        }
        return live;
    };
    EXPECT_EQ(0, targets(*server));
    EXPECT_EQ(0, targets(*client));
    frames(4);
    for (const Chicken* c : {chicken, copy}) {
        EXPECT_FALSE(c->_bDormant);
        // Server and client hold separate objects for the stream, so the parent and the motion's
        // group are compared by UID.
        EXPECT_EQ(stream->objectUID, static_cast<const JexBase*>(c->_parent)->objectUID);
        EXPECT_EQ(stream->objectUID, c->_motion->_group.get()->objectUID);
    }
    EXPECT_EQ(1, targets(*server));
    EXPECT_EQ(1, targets(*client));
}

TEST_F(EnemyGroupTest, ABatchKeepsItsCountInPlayUntilTheLastMemberDied) {
    auto* batch = makeGroup<EnemyGroupBatch>([](EnemyGroupBatch& g) { g.setCount(3); });
    for (int i = 0; i < 10; ++i) queueMember(batch);
    frame();
    EXPECT_EQ(3, batch->countChildren());
    EXPECT_EQ(3, mirror<EnemyGroupBatch>(*client, batch)->countChildren());
    for (int killed = 1; killed <= 10; ++killed) {
        SCOPED_TRACE(killed);
        Enemy* victim = membersOf(batch).front();
        const int victimUID = victim->objectUID;
        as(server.get(), [&] { victim->die(nullptr); });
        // The dead member keeps its place until the tick releases it.
        frame();
        ASSERT_EQ(nullptr, server->tryFindObject(victimUID));
        // After the tenth kill the batch may itself be gone, so it is not touched again and the
        // wave layer is checked instead.
        if (killed < 10) {
            // With 7 killed, two are in play and the last waiting one enters a frame later, making
            // three. With 8 killed the queue is empty and both counts are 2.
            EXPECT_EQ(std::min(2, 10 - killed), batch->countChildren());
            frame();
            EXPECT_EQ(std::min(3, 10 - killed), batch->countChildren());
        }
    }
    frame();
    EXPECT_EQ(nullptr, controller()->waveLayer->_firstChild);
    frame();
    EXPECT_EQ(nullptr, controllerOf(*client)->waveLayer->_firstChild);
}

// A batch released while the server ticks goes on to the tick's end: its
// queued members stay in its list, which no removal leaves now, and go with
// it, so its tick lets none in.
TEST_F(EnemyGroupTest, AReleasedBatchLetsNoneOfItsQueueIn) {
    auto* batch = makeGroup<EnemyGroupBatch>([](EnemyGroupBatch& g) { g.setCount(3); });
    std::vector<int> queued;
    for (int i = 0; i < 4; ++i) queued.push_back(queueMember(batch)->objectUID);
    as(server.get(), [&] {
        // While this scope is open, released objects are kept, so the batch can still be ticked
        // after release(); they are gone once it closes, before the UIDs are looked up.
        ReleaseQueue::Scope ticking(server->releaseQueue);
        batch->release();
        ASSERT_TRUE(batch->_waiting.isEmpty());
        batch->tick(clock, 0.01);
        EXPECT_EQ(0, batch->countChildren());
    });
    for (int uid : queued) EXPECT_EQ(nullptr, server->tryFindObject(uid)) << uid;
}

// With a box of no size every leg after the first starts and ends at its
// one point, leaving along the heading and coming back.
TEST_F(EnemyGroupTest, AWanderingGroupWithAPointBoxLoopsThroughThePoint) {
    // Both x limits are 100 and both y limits -50, so the box is the point (100, -50). The group
    // starts at (-200, 100), away from it, which is why the first leg is checked on its own.
    auto* group = makeGroup<EnemyGroupBezier>([](EnemyGroupBezier& g) {
        g.setPath(400.0f, false, 60.0f, 100.0f, 100.0f, -50.0f, -50.0f);
    });
    as(server.get(), [&] { group->_motion->setOutput(-200.0f, 100.0f, 0.0f, 0.0f, 0.0f); });
    // An empty group would end at once.
    makeMember(10, group);
    // Each leg as it starts, by UID: a new leg may take the memory of the last.
    std::vector<int> uids;
    struct Leg {
        Vec3 p0, m0, p1, m1;
    };
    std::vector<Leg> legs;
    for (int i = 0; i < 400 && legs.size() < 3; ++i) {
        frame();
        const auto* leg = dynamic_cast<const AnimatorPath*>(group->_motion->currentStep());
        if (!leg || (!uids.empty() && uids.back() == leg->objectUID)) continue;
        uids.push_back(leg->objectUID);
        const auto* s = static_cast<const BezierSegment*>(leg->_path.segments._firstChild);
        legs.push_back({s->p0, s->m0, s->p1, s->m1});
    }
    ASSERT_EQ(3u, legs.size());
    EXPECT_NEAR(-200.0f, legs[0].p0.x, 0.5f);
    EXPECT_NEAR(100.0f, legs[0].p1.x, 1e-3f);
    for (size_t i = 1; i < legs.size(); ++i) {
        const Leg& s = legs[i];
        EXPECT_NEAR(100.0f, s.p0.x, 0.5f);
        EXPECT_NEAR(-50.0f, s.p0.y, 0.5f);
        EXPECT_NEAR(100.0f, s.p1.x, 1e-3f);
        EXPECT_NEAR(-50.0f, s.p1.y, 1e-3f);
        // The start vector has the length 60 given to setPath and the end vector is zero, so the
        // start vector alone carries the leg away from the point.
        EXPECT_NEAR(60.0f, std::sqrt(s.m0.x * s.m0.x + s.m0.y * s.m0.y), 0.5f);
        EXPECT_EQ(0.0f, s.m1.x);
        EXPECT_EQ(0.0f, s.m1.y);
    }
}

}  // namespace
