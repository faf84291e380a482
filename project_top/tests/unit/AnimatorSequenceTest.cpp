/*
 * Checks how a sequence of animation steps runs on a server and on the clients that hold a copy of
 * it. The tests build sequences on the server, give them steps, an output or a state, and read the
 * blended output and the two step lists. Where a client takes part, what the server wrote must be
 * delivered before the copy is looked at. A step that reaches progress 1 stays current for that
 * tick and gives way on the next, and the tick counts below rest on this. Several tests also send
 * values that the client must refuse.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "MotionFixture.h"
#include "core/MathConstants.h"

namespace {

class AnimatorSequenceTest : public MotionFixture {
protected:
    AnimatorSequence* clientCopy(AnimatorSequence* sequence) {
        return static_cast<AnimatorSequence*>(onClient(sequence));
    }

    // Ticks the server, sends what it wrote, then ticks the client.
    void tickBoth(AnimatorSequence* sequence, double dt = kFrame) {
        tick(server.get(), sequence, dt);
        // The server's tick has moved the shared clock on by dt; taking it back lets the client
        // tick over the same span, so both peers should show the same moment.
        time -= dt;
        ASSERT_TRUE(deliver(server.get(), client.get()));
        tick(client.get(), clientCopy(sequence), dt);
    }
};

TEST_F(AnimatorSequenceTest, LoopingSequenceReplaysItsStepsInOrderFromWhereItIs) {
    AnimatorSequence* sequence = makeSequence();
    setOutput(sequence, 0, 0, 0, 0);
    as(server.get(), [&] { sequence->setLooping(true); });
    std::vector<Animator*> steps = {addMove(sequence, 4, true, 100, 0),
                                    addMove(sequence, 4, true, 100, 100),
                                    addMove(sequence, 4, true, 50, 50)};
    std::vector<int> played;
    // The time-based rate of 4 with ticks of 0.05 adds 0.2 per tick, so a step lasts five ticks
    // and the seventh entry comes on tick 31. The limit of 200 only ends the loop if the sequence
    // gets stuck.
    for (int frame = 0; frame < 200 && played.size() < 7; ++frame) {
        tickServer(sequence, 1, 0.05);
        const Animator* current = sequence->currentStep();
        // A current step that is none of the three, null included, gives index 3, which the
        // comparison at the end rejects.
        const int index = int(std::find(steps.begin(), steps.end(), current) - steps.begin());
        if (played.empty() || played.back() != index) {
            played.push_back(index);
            // A step that starts again starts from progress 0.
            EXPECT_NEAR(0.2f, current->_alphaDone, 1e-5f);
        }
    }
    EXPECT_EQ((std::vector<int>{0, 1, 2, 0, 1, 2, 0}), played);
    // The first step's second round began where the third ended.
    auto* first = static_cast<AnimatorMoveTo*>(steps[0]);
    EXPECT_NEAR(50.0f, first->_posFrom.x, 1e-3f);
    EXPECT_NEAR(50.0f, first->_posFrom.y, 1e-3f);
}

// A replayed path starts again at its first point, wherever the sequence
// is, with a rate computed afresh.
TEST_F(AnimatorSequenceTest, LoopingPathRestartsAtItsFirstPoint) {
    AnimatorSequence* sequence = makeSequence();
    as(server.get(), [&] { sequence->setLooping(true); });
    AnimatorPath* path =
        addPath(sequence, 100, false, {Vec3(0, 0, 0), Vec3(), Vec3(100, 0, 0), Vec3()});
    AnimatorMoveTo* move = addMove(sequence, 2, true, -50, 200);
    tickServer(sequence, 6, 0.25);  // the path ends on the fourth tick, the move on the sixth
    ASSERT_EQ(move, sequence->currentStep());
    ASSERT_EQ(1.0f, move->_alphaDone);
    // Spoils the old rate, so that the value of 1 below (100 per second over 100 units) can only
    // come from a new computation on restart.
    path->_rate = 0;
    // A tick of no time retires the move and restarts the path without advancing it, so the output
    // is where the path begins, (0, 0), and not at the move's end, (-50, 200).
    tickServer(sequence, 1, 0.0);
    ASSERT_EQ(path, sequence->currentStep());
    EXPECT_NEAR(1.0f, path->_rate, 1e-6f);
    EXPECT_NEAR(0.0f, sequence->_outputPos.x, 1e-4f);
    EXPECT_NEAR(0.0f, sequence->_outputPos.y, 1e-4f);
}

TEST_F(AnimatorSequenceTest, ServerRetiresOneFinishedStepPerTickThenReleasesThem) {
    AnimatorSequence* sequence = makeSequence();
    setOutput(sequence, 10, 20, 0, 0);
    as(server.get(), [&] { sequence->setKillWhenDone(true); });
    // Both moves lead to where the sequence already stands, so neither has any way to cover and
    // each is done on its first tick.
    Animator* first = addMove(sequence, 50, false, 10, 20);
    Animator* second = addMove(sequence, 50, false, 10, 20);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    JexBase* doneList = sequence->_doneList.get();
    ASSERT_NE(nullptr, doneList);
    // The numbers are copied now because the steps themselves are released by the third tick and
    // must not be read after it.
    const int uids[] = {first->objectUID, second->objectUID};

    tickBoth(sequence);
    EXPECT_EQ(1.0f, first->_alphaDone);
    EXPECT_EQ(first, sequence->currentStep());  // its end state shows for a frame
    tickBoth(sequence);
    EXPECT_EQ(second, sequence->currentStep());
    EXPECT_EQ(std::vector<JexBase*>{first}, childrenOf(doneList));
    // The two lists are added up, so the check is that the client has neither lost nor doubled a
    // step, not in which list it keeps each.
    EXPECT_EQ(2, clientCopy(sequence)->countChildren() +
                     clientCopy(sequence)->_doneList.get()->countChildren());
    tickBoth(sequence);
    // The last one leaves: the finished steps go on every peer.
    EXPECT_EQ(nullptr, sequence->currentStep());
    EXPECT_EQ(0, doneList->countChildren());
    for (int uid : uids) {
        EXPECT_EQ(nullptr, server->tryFindObject(uid));
        EXPECT_EQ(nullptr, client->tryFindObject(uid));
    }
    AnimatorSequence* copy = clientCopy(sequence);
    EXPECT_EQ(0, copy->countChildren());
    EXPECT_EQ(0, copy->_doneList.get()->countChildren());
    // The flag is the owner's to act on.
    EXPECT_TRUE(copy->_bKillWhenDone);
}

TEST_F(AnimatorSequenceTest, ClearReleasesPendingAndFinishedStepsOnEveryPeer) {
    AnimatorSequence* sequence = makeSequence();
    Animator* finished = addMove(sequence, 1, true, 0, 0);
    Animator* spin = addSpin(sequence, 0, 1);
    // The first tick of one second finishes the move; the second retires it to the done list and
    // brings in the spin, which never ends. Clearing then has one finished and one pending step to
    // release.
    tickServer(sequence, 3, 1.0);
    ASSERT_EQ(spin, sequence->currentStep());
    const int uids[] = {finished->objectUID, spin->objectUID};
    as(server.get(), [&] { sequence->clear(); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    for (AnimatorSequence* peer : {sequence, clientCopy(sequence)}) {
        EXPECT_EQ(0, peer->countChildren());
        EXPECT_EQ(0, peer->_doneList.get()->countChildren());
    }
    for (int uid : uids) {
        EXPECT_EQ(nullptr, server->tryFindObject(uid));
        EXPECT_EQ(nullptr, client->tryFindObject(uid));
    }
}

TEST_F(AnimatorSequenceTest, OutputIsBlendedIntoTheGroupsFrame) {
    TestMotionGroup* group = makeGroup();
    group->place(200, 100, kPi / 2, 6.0f);
    struct Case {
        bool bInGroup;
        float alpha;
        Vec3 position;
        float heading;
    };
    // (10, 0) turned a quarter and moved to the group is (200, 110).
    const Case cases[] = {
        {false, 1.0f, Vec3(10, 0, 0), 1.0f},
        {false, 0.5f, Vec3(10, 0, 0), 1.0f},
        {true, 0.0f, Vec3(10, 0, 0), 1.0f},
        // The group's heading plus the relative one, not wrapped.
        {true, 1.0f, Vec3(200, 110, 0), 7.0f},
        // Half way, the heading the shorter way round and wrapped.
        {true, 0.5f, Vec3(105, 55, 0), 1.0f + 0.5f * (6.0f - kTwoPi)},
        {true, 0.25f, Vec3(57.5f, 27.5f, 0), 1.0f + 0.25f * (6.0f - kTwoPi)},
    };
    // Traced for the fifth row: the target heading 1 + 6 = 7 lies 6 above the relative heading 1,
    // which wraps to 6 - 2π, about -0.283, and half of that gives about 0.858. At alpha 1 the
    // plain sum 7 remains.
    for (const Case& c : cases) {
        SCOPED_TRACE("group " + std::to_string(c.bInGroup) + " alpha " + std::to_string(c.alpha));
        AnimatorSequence* sequence = makeSequence();
        if (c.bInGroup) sequence->_group.set(group);
        // The output is up to date as soon as it is set and is read without a tick, so the group
        // has to be in place first.
        setOutput(sequence, 10, 0, 1.0f, c.alpha);
        EXPECT_NEAR(c.position.x, sequence->_outputPos.x, 1e-3f);
        EXPECT_NEAR(c.position.y, sequence->_outputPos.y, 1e-3f);
        EXPECT_NEAR(c.heading, sequence->_outputHeading, 1e-5f);
    }
}

TEST_F(AnimatorSequenceTest, MemberOfADeadGroupTakesItsRelativeOutputAsAbsolute) {
    TestMotionGroup* group = makeGroup();
    group->place(-300, 0, 0, 0.5f);
    AnimatorSequence* sequence = makeSequence();
    sequence->_group.set(group);
    setOutput(sequence, 40, 30, 0.25f, 1.0f);
    tickServer(sequence);
    EXPECT_NEAR(-260.0f, sequence->_outputPos.x, 1e-4f);
    EXPECT_NEAR(0.75f, sequence->_outputHeading, 1e-6f);

    as(server.get(), [&] { group->release(); });
    EXPECT_EQ(nullptr, sequence->_group.get());
    // The reference empties itself when the group goes, and the tick then recomputes the output;
    // the alpha is still 1 but has no group left to blend with.
    tickServer(sequence);
    EXPECT_NEAR(40.0f, sequence->_outputPos.x, 1e-4f);
    EXPECT_NEAR(0.25f, sequence->_outputHeading, 1e-6f);
}

// A member that flies into its place measures the way to the place in the
// world, through the group's frame.
TEST_F(AnimatorSequenceTest, MoveIntoAGroupMeasuresItsWorldDistance) {
    TestMotionGroup* group = makeGroup();
    group->place(300, 0, 0, 0);
    AnimatorSequence* sequence = makeSequence();
    sequence->_group.set(group);
    setOutput(sequence, 0, 0, 0, 0);
    // In the group's frame the start and the goal are both (0, 0); only the world shows the 300
    // units between them. At 100 per second that takes 3 s, so 1.5 s makes half the way.
    AnimatorMoveTo* move = addMove(sequence, 100, false, 0, 0, 1.0f);
    tickServer(sequence, 1, 1.5);
    EXPECT_NEAR(0.5f, move->_alphaDone, 1e-5f);
    EXPECT_NEAR(0.5f, sequence->_groupAlpha, 1e-5f);
    EXPECT_NEAR(150.0f, sequence->_outputPos.x, 1e-3f);
    tickServer(sequence, 1, 1.5);
    EXPECT_NEAR(300.0f, sequence->_outputPos.x, 1e-3f);
}

TEST_F(AnimatorSequenceTest, ClientPlaysInStepAndNextStepStartsFromTheServersOutput) {
    AnimatorSequence* sequence = makeSequence();
    setOutput(sequence, -100, 0, 0, 0);
    // A path is given as pairs of a point and the direction through it. This one runs from (-100,
    // 0) to (100, 0), the quarter orbit then leads clockwise to (0, -100), and the move has 50
    // units left to (0, -150).
    addPath(sequence, 120, false,
            {Vec3(-100, 0, 0), Vec3(0, 80, 0), Vec3(100, 0, 0), Vec3(0, -80, 0)});
    addOrbit(sequence, 2, true, 0, 0, kPi / 2, true);
    addMove(sequence, 80, false, 0, -150);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    for (int frame = 0; frame < 300; ++frame) {
        tickBoth(sequence);
        const AnimatorSequence* copy = clientCopy(sequence);
        ASSERT_NEAR(sequence->_outputPos.x, copy->_outputPos.x, 0.5f) << "frame " << frame;
        ASSERT_NEAR(sequence->_outputPos.y, copy->_outputPos.y, 0.5f) << "frame " << frame;
        EXPECT_EQ(sequence->countChildren(), copy->countChildren());
    }
    EXPECT_EQ(nullptr, clientCopy(sequence)->currentStep());
    EXPECT_NEAR(0.0f, clientCopy(sequence)->_outputPos.x, 0.1f);
    EXPECT_NEAR(-150.0f, clientCopy(sequence)->_outputPos.y, 0.1f);
}

// A client whose copy lags has the step taken away before it ends; the
// next one starts from the server's output, not from the client's.
TEST_F(AnimatorSequenceTest, LaggingClientStartsTheNextStepFromTheServersOutput) {
    AnimatorSequence* sequence = makeSequence();
    setOutput(sequence, 0, 0, 0, 0);
    addMove(sequence, 1, true, 100, 0);
    auto* next = addMove(sequence, 1, true, 100, 100);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    // Ten server ticks of 0.1 finish the first move and the eleventh retires it, while the client,
    // at half that pace, has only reached about x = 50. A start taken from the client's own output
    // would miss 100 by far.
    for (int frame = 0; frame < 11; ++frame) {
        tick(server.get(), sequence, 0.1);
        ASSERT_TRUE(deliver(server.get(), client.get()));
        tick(client.get(), clientCopy(sequence), 0.05);
    }
    auto* nextCopy = static_cast<AnimatorMoveTo*>(clientCopy(sequence)->currentStep());
    ASSERT_EQ(next->objectUID, nextCopy->objectUID);
    EXPECT_NEAR(100.0f, nextCopy->_posFrom.x, 0.1f);
    EXPECT_NEAR(0.0f, nextCopy->_posFrom.y, 0.1f);
}

TEST_F(AnimatorSequenceTest, SetOutputSendsNoDepthAndAHeadingModeMustBeKnown) {
    AnimatorSequence* sequence = makeSequence();
    as(server.get(), [&] { sequence->setOutput(1, 2, 3, 0.5f, 0.0f); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    EXPECT_EQ(3.0f, sequence->_relOutputPos.z);
    EXPECT_EQ(0.0f, clientCopy(sequence)->_relOutputPos.z);
    EXPECT_EQ(2.0f, clientCopy(sequence)->_outputPos.y);

    as(server.get(), [&] { sequence->setHeadingMode(AnimatorSequence::HEADING_ZERO); });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    // The server takes the unknown mode and sends it; the client refuses it on reading, which
    // makes deliver fail, and keeps the mode it had.
    as(server.get(), [&] { sequence->setHeadingMode(9); });
    EXPECT_FALSE(deliver(server.get(), client.get()));
    EXPECT_EQ(AnimatorSequence::HEADING_ZERO, clientCopy(sequence)->_headingEnum);
}

TEST_F(AnimatorSequenceTest, OrbitAngleThatIsNoNumberIsRefused) {
    AnimatorSequence* sequence = makeSequence();
    AnimatorOrbit* orbit = addOrbit(sequence, 1, true, 0, 0, 2.0f, false);
    ASSERT_TRUE(deliver(server.get(), client.get()));
    auto* copy = static_cast<AnimatorOrbit*>(onClient(orbit));
    EXPECT_EQ(2.0f, copy->_revolutions);
    as(server.get(), [&] { orbit->setOrbit(1, true, 0, 0, 0, std::nanf(""), false); });
    EXPECT_FALSE(deliver(server.get(), client.get()));
    EXPECT_EQ(2.0f, copy->_revolutions);
}

TEST_F(AnimatorSequenceTest, JoiningClientGetsTheWholeSequenceAndPlaysOnInStep) {
    TestMotionGroup* group = makeGroup();
    group->place(50, -20, 0.3f, 0.3f);
    AnimatorSequence* sequence = makeSequence();
    sequence->_group.set(group);
    as(server.get(), [&] {
        sequence->setLooping(true);
        sequence->setKillWhenDone(true);
        sequence->setHeadingMode(AnimatorSequence::HEADING_TILT_QUARTER);
        sequence->setOutput(-200, 150, 0, 0, 0);
    });
    addPath(sequence, 1, true,
            {Vec3(-200, 150, 0), Vec3(100, 0, 0), Vec3(0, 40, 0), Vec3(0, -100, 0), Vec3(60, 60, 0),
             Vec3(30, 30, 0)});
    addOrbit(sequence, 90, false, 0, 0, kPi, false);
    addMove(sequence, 2, true, 10, 10, 1.0f);
    tickServer(sequence, 90);  // into the orbit, with the path in the done list

    std::unique_ptr<NetRole> joined = join();
    auto* copy = static_cast<AnimatorSequence*>(joined->tryFindObject(sequence->objectUID));
    ASSERT_NE(nullptr, copy);
    EXPECT_EQ(joined->tryFindObject(group->objectUID), copy->_group.get());
    ASSERT_NE(nullptr, copy->_doneList.get());
    EXPECT_EQ(sequence->_doneList.get()->objectUID, copy->_doneList.get()->objectUID);
    EXPECT_EQ(1, copy->_doneList.get()->countChildren());
    EXPECT_EQ(2, copy->countChildren());
    EXPECT_TRUE(copy->_bLooping);
    EXPECT_TRUE(copy->_bKillWhenDone);
    EXPECT_EQ(AnimatorSequence::HEADING_TILT_QUARTER, copy->_headingEnum);
    EXPECT_NEAR(sequence->_relOutputPos.x, copy->_relOutputPos.x, 0.1f);
    EXPECT_NEAR(sequence->_relOutputHeading, copy->_relOutputHeading, 1e-3f);
    auto* orbit = static_cast<AnimatorOrbit*>(sequence->currentStep());
    auto* orbitCopy = static_cast<AnimatorOrbit*>(copy->currentStep());
    ASSERT_EQ(&TestOrbit::classInfo, orbitCopy->getClass());
    // The joined client never saw the orbit begin, so radius, progress and rate cannot be worked
    // out from a start position and have to come with the state.
    EXPECT_NEAR(orbit->_orbitRadius, orbitCopy->_orbitRadius, 0.1f);
    EXPECT_NEAR(orbit->_alphaDone, orbitCopy->_alphaDone, 1e-3f);
    EXPECT_NEAR(orbit->_rate, orbitCopy->_rate, 1e-3f);

    // The joined copy's group stands where the server's does.
    auto* groupCopy = static_cast<TestMotionGroup*>(copy->_group.get());
    groupCopy->place(50, -20, 0.3f, 0.3f);
    // Nothing is delivered in this loop: the copy runs on from the state it joined with, and each
    // pass turns the clock back so that both tick over the same frame.
    for (int frame = 0; frame < 20; ++frame) {
        tickServer(sequence);
        time -= kFrame;
        tick(joined.get(), copy);
        ASSERT_NEAR(sequence->_outputPos.x, copy->_outputPos.x, 0.5f) << "frame " << frame;
        ASSERT_NEAR(sequence->_outputPos.y, copy->_outputPos.y, 0.5f) << "frame " << frame;
    }
}

// The state of a sequence as a peer might send it, up to its done list.
void writeStateHead(Packet& packet, JexBase* doneList) {
    // An engine object's part: no children, then the null reference.
    auto noChildren = [&packet] {
        bool hasChildren = false;
        JexBase* end = nullptr;
        packet.doBool(hasChildren);
        packet.doPointer2(end);
    };
    JexBase* noGroup = nullptr;
    // These writes have to keep to the order in which serializeState reads; a field more or fewer
    // here would shift all that follows.
    noChildren();
    packet.doPointer2(noGroup);
    noChildren();
    float angles[2] = {0, 0};
    for (float& angle : angles) packet.doHalf(angle);
    packet.doPointer2(doneList);
}

TEST_F(AnimatorSequenceTest, StateCopyRefusesADoneListThatIsNoneOfItsOwn) {
    AnimatorSequence* withList = makeSequence();
    AnimatorSequence* other = makeSequence();
    // A sequence whose done list has not been made yet, and a bare
    // container that nothing holds.
    auto* bare = new AnimatorSequence;
    auto* looseList = new JexBase;
    as(server.get(), [&] {
        server->registerObject(bare, 0);
        serverRoot->netAddChild(bare);
        server->registerObject(looseList, 0);
    });
    ASSERT_TRUE(deliver(server.get(), client.get()));
    struct Case {
        const char* what;
        AnimatorSequence* reader;
        JexBase* doneList;
        int headingMode;
        bool bAccepted;
    };
    // The order of the rows matters. The second needs a reader that has no done list yet; the
    // third gives the client's copy of bare its first one, so from then on a refusal must leave
    // that list in place.
    const Case cases[] = {
        {"its own done list", withList, withList->_doneList.get(), 3, true},
        {"a done list that another sequence holds", bare, other->_doneList.get(), 3, false},
        {"a first done list", bare, looseList, 3, true},
        {"another done list than its own", withList, other->_doneList.get(), 3, false},
        {"the root", bare, serverRoot, 3, false},
        {"another sequence", bare, other, 3, false},
        {"an unknown heading mode", withList, withList->_doneList.get(), 5, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Packet packet(Packet::NETWORK, 64);
        writeStateHead(packet, c.doneList);
        Vec3 v;
        float h = 0;
        for (int i = 0; i < 2; ++i) packet.doVector2Half(v);
        for (int i = 0; i < 3; ++i) packet.doHalf(h);
        bool bit = false;
        packet.doBool(bit);
        packet.doBool(bit);
        int mode = c.headingMode;
        packet.doInt(mode);
        packet.rewindToRead();
        AnimatorSequence* reader = clientCopy(c.reader);
        JexBase* before = reader->_doneList.get();
        // Only the client's copy reads the packet; the server's objects stay as they were, which
        // the clean-up below relies on.
        as(client.get(), [&] { reader->serializeState(packet); });
        EXPECT_EQ(!c.bAccepted, packet.failed());
        if (!c.bAccepted) {
            EXPECT_EQ(before, reader->_doneList.get());
        }
    }
    // Nothing on the server holds the loose container.
    as(server.get(), [&] { server->unregisterObject(looseList); });
    delete looseList;
}

}  // namespace
