/*
 * Checks JexBase as a tree node, a state machine, an event target and a replicated object. Many
 * tests build a small tree of TreeProbe objects, act on it and compare the shared log with an
 * exact list, so the order of calls is tested along with the calls themselves. The fixture holds
 * the engine and the log, and both outlive the probes that derived fixtures and test bodies add.
 * The replication tests also install a network and a role, write an object into a Packet, rewind
 * it and read it back through the same serialize method, since the packet's direction decides what
 * that method does.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/JexBase.h"
#include "core/ObjectRef.h"
#include "core/Packet.h"
#include "core/Property.h"
#include "core/PropertyContainer.h"
#include "core/PropertyPointer.h"
#include "core/RootObject.h"
#include "input/PointerEvent.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"
#include "support/EngineScope.h"
#include "support/InstalledService.h"
#include "support/PacketBytes.h"

namespace {

using Log = std::vector<std::string>;

// An engine object that writes what happens to it into a shared log.
class TreeProbe : public JexBase {
public:
    TreeProbe(std::string name, Log* log) : name(std::move(name)), log(log) {}
    // Runs before the JexBase destructor, so a probe's own entry comes ahead of the entries of the
    // children that the base then releases.
    ~TreeProbe() override { log->push_back("~" + name); }

    void tick(double t, double dt) override {
        log->push_back(name + ".tick");
        // A hook replaces the base walk, so a probe with one does not reach its children. Nothing
        // here touches the object after the hook returns, because the hook may have released it.
        if (onTick)
            onTick(this);
        else
            JexBase::tick(t, dt);
    }
    void draw() override {
        log->push_back(name + ".draw");
        // Draw shares the hook with tick, which lets one parameterised test put both walks through
        // the same tree.
        if (onTick)
            onTick(this);
        else
            JexBase::draw();
    }
    bool hitTestPointer() override { return bHit; }
    bool onPreviewEvent(PointerEvent& e) override {
        log->push_back(name + ".preview");
        return bConsumePreview;
    }
    bool onEvent(PointerEvent& e) override {
        log->push_back(name + ".event");
        // Keeps a copy, so a test can look at the event after the dispatch that delivered it has
        // ended.
        lastEvent = e;
        return bConsumeEvent;
    }
    bool onBubbleEvent(PointerEvent& e) override {
        log->push_back(name + ".bubble");
        return bConsumeBubble;
    }
    // Reads the state at the time of the call, so an entry such as "o.enter5" also proves that the
    // new state was already in place when the handler ran.
    void onStateChange() override { log->push_back(name + ".enter" + std::to_string(state)); }
    void onJEXmodeChange(int oldMode, int newMode) override {
        // Joins both numbers without a separator: a change from mode 3 to mode 2 is logged as
        // "mode32".
        log->push_back(name + ".mode" + std::to_string(oldMode) + std::to_string(newMode));
    }
    void removeChild(JexBase* child) override {
        log->push_back(name + ".remove");
        JexBase::removeChild(child);
    }

    std::string name;
    // Borrowed, not owned. It must outlive the probe, whose destructor still writes to it.
    Log* log;
    std::function<void(TreeProbe*)> onTick;
    PointerEvent lastEvent;
    bool bHit = false;
    bool bConsumePreview = false;
    bool bConsumeEvent = false;
    bool bConsumeBubble = false;
};

// Returns the names in list order and checks on the way that each child points back to this
// parent. The cast holds only if every child is a TreeProbe, so don't call it on a parent that has
// plain JexBase children.
std::vector<std::string> childNames(const JexBase& parent) {
    std::vector<std::string> names;
    for (BasicLink* c = parent._firstChild; c; c = c->_next) {
        EXPECT_EQ(&parent, c->_parent);
        names.push_back(static_cast<TreeProbe*>(c)->name);
    }
    return names;
}

class JexBaseTest : public testing::Test {
protected:
    // The parent takes over the new probe and deletes it when it is destroyed or releases its
    // children. The returned pointer is only for looking at the probe while it lives.
    TreeProbe* add(JexBase& parent, const std::string& name) {
        auto* p = new TreeProbe(name, &log);
        parent.addChild(p);
        return p;
    }

    // Declared first, so the engine is set up before the log and before anything a derived fixture
    // adds, and is torn down after them.
    EngineScope engine;
    Log log;
};

// ---- tick and draw walks ----------------------------------------------------

struct WalkCase {
    const char* name;
    void (*walk)(JexBase&);
    const char* visit;
};

class WalkTest : public JexBaseTest, public testing::WithParamInterface<WalkCase> {};

// The walk visits the children in list order. A child that is already dead is deleted without a
// visit, a detached one is passed over but stays linked, and one that dies or releases itself
// during its visit is gone before the next sibling is visited. The walk must therefore survive
// losing the child it stands on.
TEST_P(WalkTest, VisitsLiveChildrenAndReleasesDeadOnes) {
    const std::string v = GetParam().visit;
    TreeProbe root("root", &log);
    add(root, "a");
    add(root, "dead")->bDead = true;
    add(root, "detached")->bDetached = true;
    add(root, "dies")->onTick = [](TreeProbe* p) { p->bDead = true; };
    add(root, "quits")->onTick = [](TreeProbe* p) { p->release(); };
    add(root, "e");

    GetParam().walk(root);

    EXPECT_EQ((Log{"root." + v, "a." + v, "~dead", "dies." + v, "~dies", "quits." + v, "~quits",
                   "e." + v}),
              log);
    EXPECT_EQ((std::vector<std::string>{"a", "detached", "e"}), childNames(root));
    log.clear();
}

INSTANTIATE_TEST_SUITE_P(
    Walks, WalkTest,
    testing::Values(WalkCase{"Tick", [](JexBase& o) { o.tick(1.0, 0.5); }, "tick"},
                    WalkCase{"Draw", [](JexBase& o) { o.draw(); }, "draw"}),
    [](const testing::TestParamInfo<WalkCase>& info) { return info.param.name; });

TEST_F(JexBaseTest, TickRunsStateMachineOfEveryDepth) {
    JexBase root;
    auto* child = new JexBase;
    auto* grandchild = new JexBase;
    root.addChild(child);
    child->addChild(grandchild);
    // The delay outlasts the first tick, which leaves 0.25, and runs out in the second. The
    // grandchild reaches state 3 only if both ticks come down to it through the child.
    grandchild->setState(3, 0.75);
    root.tick(0.0, 0.5);
    root.tick(0.5, 0.5);
    EXPECT_DOUBLE_EQ(1.0, root.timeInState);
    EXPECT_DOUBLE_EQ(1.0, child->timeInState);
    EXPECT_EQ(3, grandchild->state);
}

// ---- state machine ------------------------------------------------------------

TEST_F(JexBaseTest, RequestingThePendingStateAgainChangesNothingUnlessForced) {
    TreeProbe o("o", &log);
    o.setState(0, 0.0);
    EXPECT_TRUE(log.empty());
    // A new object is already in state 0 with nothing else pending, so the plain request above is
    // dropped. Forcing it enters the same state again and calls the handler.
    o.setState(0, 0.0, true);
    EXPECT_EQ(Log{"o.enter0"}, log);
}

TEST_F(JexBaseTest, DelayedChangeHappensInTheTickThatEndsTheCountdown) {
    TreeProbe o("o", &log);
    o.setState(2, 0.0);
    log.clear();
    // With ticks of 0.5 the countdown goes 1.5, 1.0, 0.5 and then 0. The first three ticks leave
    // state 2 running, so timeInState reaches 1.5, and the fourth switches and sets it back to 0.
    o.setState(5, 2.0);
    for (int i = 0; i < 3; ++i) {
        o.tick(i * 0.5, 0.5);
        EXPECT_EQ(2, o.state) << "tick " << i;
    }
    EXPECT_DOUBLE_EQ(1.5, o.timeInState);
    o.tick(1.5, 0.5);
    EXPECT_EQ(5, o.state);
    EXPECT_EQ(0.0, o.timeInState);
    EXPECT_EQ((Log{"o.tick", "o.tick", "o.tick", "o.tick", "o.enter5"}), log);
    // The finished countdown must not fire a second time, so the last entry is the tick itself and
    // not another "enter5".
    o.tick(2.0, 0.5);
    EXPECT_EQ("o.tick", log.back());
}

struct RepeatCase {
    const char* name;
    bool bForce;
    // The value of stateLeft after the second request.
    double expectedLeft;
};

class RepeatTest : public JexBaseTest, public testing::WithParamInterface<RepeatCase> {};

// The tick between the requests brings the countdown from 2.0 to 1.5. A plain repeat leaves it
// there, so asking for the same state in every frame cannot put the change off for ever, while a
// forced one starts again at 2.0.
TEST_P(RepeatTest, SecondRequestRestartsCountdownOnlyWhenForced) {
    JexBase o;
    o.setState(5, 2.0);
    o.tick(0.0, 0.5);
    o.setState(5, 2.0, GetParam().bForce);
    EXPECT_DOUBLE_EQ(GetParam().expectedLeft, o.stateLeft);
    EXPECT_EQ(0, o.state);
}

INSTANTIATE_TEST_SUITE_P(Requests, RepeatTest,
                         testing::Values(RepeatCase{"Repeated", false, 1.5},
                                         RepeatCase{"Forced", true, 2.0}),
                         [](const testing::TestParamInfo<RepeatCase>& info) {
                             return info.param.name;
                         });

// The switch happens inside setState, not in the next tick: the handler is logged before any tick,
// the old 4.0 in timeInState is cleared, and the later tick does not enter the state again.
TEST_F(JexBaseTest, NegativeDelaySwitchesAtOnce) {
    TreeProbe o("o", &log);
    o.timeInState = 4.0;
    o.setState(7, -1.0);
    EXPECT_EQ(7, o.state);
    EXPECT_EQ(0.0, o.timeInState);
    EXPECT_EQ(Log{"o.enter7"}, log);
    o.tick(0.0, 0.25);
    EXPECT_EQ((Log{"o.enter7", "o.tick"}), log);
}

// ---- picking --------------------------------------------------------------------

// root ─┬─ p (hit) ── q (hit)
//       ├─ s (hit)
//       └─ t (hit, detached)
class PickTest : public JexBaseTest {
protected:
    void SetUp() override {
        p = add(root, "p");
        q = add(*p, "q");
        s = add(root, "s");
        t = add(root, "t");
        for (TreeProbe* o : {p, q, s, t}) o->bHit = true;
        t->bDetached = true;
    }

    JexBase* pick(int skip) { return root.pickUnderPointer(skip); }

    // The log belongs to the base fixture and so outlives this member, whose destructor writes to
    // it along with those of its children.
    TreeProbe root{"root", &log};
    TreeProbe* p;
    TreeProbe* q;
    TreeProbe* s;
    TreeProbe* t;
};

// The number passed is how many hits to skip. Later siblings are drawn later and so lie on top,
// which gives the order s, q, p and at last the root. The detached t is never counted although it
// lies topmost, so 0 gives s and 3 gives null until the root itself can be hit.
TEST_F(PickTest, CountsDownTopmostFirstChildrenBeforeParents) {
    EXPECT_EQ(s, pick(0));
    EXPECT_EQ(q, pick(1));
    EXPECT_EQ(p, pick(2));
    EXPECT_EQ(nullptr, pick(3));
    root.bHit = true;
    EXPECT_EQ(&root, pick(3));
}

// A dead child does not use up a count, so with s dead, 0 moves on to q. Blocking p takes out q as
// well, and blocking the root takes out the whole tree, itself included.
TEST_F(PickTest, DeadChildrenAndBlockedSubtreesAreNeverPicked) {
    s->bDead = true;
    EXPECT_EQ(q, pick(0));
    p->bBlockInput = true;
    EXPECT_EQ(nullptr, pick(0));
    root.bHit = true;
    EXPECT_EQ(&root, pick(0));
    root.bBlockInput = true;
    EXPECT_EQ(nullptr, pick(0));
}

// ---- pointer events ---------------------------------------------------------------

// root ── mid ── leaf
class EventTest : public JexBaseTest {
protected:
    void SetUp() override {
        mid = add(root, "mid");
        leaf = add(*mid, "leaf");
    }

    TreeProbe root{"root", &log};
    TreeProbe* mid;
    TreeProbe* leaf;
    PointerEvent event;
};

// The call starts at the leaf, but the handlers run from the outermost ancestor inwards and the
// leaf comes last. False means that nobody consumed the event.
TEST_F(EventTest, PreviewRunsFromTheRootDown) {
    EXPECT_FALSE(leaf->previewEvent(event));
    EXPECT_EQ((Log{"root.preview", "mid.preview", "leaf.preview"}), log);
}

TEST_F(EventTest, ConsumingAncestorEndsThePreview) {
    root.bConsumePreview = true;
    EXPECT_TRUE(leaf->previewEvent(event));
    EXPECT_EQ(Log{"root.preview"}, log);
}

// Blocking is settled before a preview handler runs: not even the root, which lies above the
// blocked mid, is asked, and the result is true as if the event had been consumed. The bubble does
// reach the leaf itself, then ends at mid and reports false.
TEST_F(EventTest, BlockedAncestorSwallowsPreviewAndStopsBubble) {
    mid->bBlockInput = true;
    EXPECT_TRUE(leaf->previewEvent(event));
    EXPECT_TRUE(log.empty());
    EXPECT_FALSE(leaf->bubbleEvent(event));
    EXPECT_EQ(Log{"leaf.bubble"}, log);
}

// The object that consumes still gets its own call; only its ancestors are spared. With mid
// consuming, the root hears nothing.
TEST_F(EventTest, BubbleRunsUpUntilConsumed) {
    EXPECT_FALSE(leaf->bubbleEvent(event));
    EXPECT_EQ((Log{"leaf.bubble", "mid.bubble", "root.bubble"}), log);
    log.clear();
    mid->bConsumeBubble = true;
    EXPECT_TRUE(leaf->bubbleEvent(event));
    EXPECT_EQ((Log{"leaf.bubble", "mid.bubble"}), log);
}

// Without a delegate the three handlers report the event as not consumed. With one they return the
// delegate's answer, which is why only onEvent gives true here.
TEST_F(EventTest, HandlersForwardToTheDelegate) {
    JexBase plain;
    EXPECT_FALSE(plain.onPreviewEvent(event));
    EXPECT_FALSE(plain.onEvent(event));
    EXPECT_FALSE(plain.onBubbleEvent(event));
    plain._eventDelegate = leaf;
    leaf->bConsumeEvent = true;
    EXPECT_FALSE(plain.onPreviewEvent(event));
    EXPECT_TRUE(plain.onEvent(event));
    EXPECT_FALSE(plain.onBubbleEvent(event));
    EXPECT_EQ((Log{"leaf.preview", "leaf.event", "leaf.bubble"}), log);
}

TEST_F(EventTest, InputBlockingIsInherited) {
    EXPECT_FALSE(leaf->isInputBlocked());
    root.bBlockInput = true;
    EXPECT_TRUE(leaf->isInputBlocked());
    EXPECT_TRUE(root.isInputBlocked());
}

// Each reference that points at the target sends one event to its holder, in the order in which
// the references were set. The ancestors of the holder preview it and get the bubble, while the
// holder itself gets only onEvent. The detached reference held by the root sends nothing. Source
// names the target and param2 carries the address of the reference, so a holder of several can
// tell them apart.
TEST_F(EventTest, ReferrersHoldersHearOfTheObjectInTurn) {
    JexBase target;
    ObjectRef first(leaf);
    ObjectRef skipped(&root);
    ObjectRef second(mid);
    first.set(&target);
    skipped.set(&target);
    second.set(&target);
    skipped.bDetached = true;
    target.notifyReferrers();
    EXPECT_EQ((Log{"root.preview", "mid.preview", "leaf.event", "mid.bubble", "root.bubble",
                   "root.preview", "mid.event", "root.bubble"}),
              log);
    EXPECT_EQ(PointerEvent::REFERRER_NOTIFICATION, leaf->lastEvent.type);
    EXPECT_EQ(&target, leaf->lastEvent.source);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&first), leaf->lastEvent.param2);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(&second), mid->lastEvent.param2);
    skipped.bDetached = false;
}

// ---- children -------------------------------------------------------------------------

TEST_F(JexBaseTest, AddChildMovesAnObjectOutOfItsOldParent) {
    TreeProbe a("a", &log);
    TreeProbe b("b", &log);
    TreeProbe* x = add(a, "x");
    add(a, "y");
    add(b, "z");
    log.clear();
    // The old parent's removeChild is called first, because it is virtual and a parent may act on
    // losing a child. Then x goes to the end of the new list, behind z.
    b.addChild(x);
    EXPECT_EQ(Log{"a.remove"}, log);
    EXPECT_EQ(std::vector<std::string>{"y"}, childNames(a));
    EXPECT_EQ((std::vector<std::string>{"z", "x"}), childNames(b));
}

TEST_F(JexBaseTest, AddingAChildAgainMovesItToTheEnd) {
    TreeProbe a("a", &log);
    TreeProbe* x = add(a, "x");
    add(a, "y");
    a.addChild(x);
    EXPECT_EQ((std::vector<std::string>{"y", "x"}), childNames(a));
}

// Putting x or the root under y would close a loop that no tree walk could leave. The refusal
// comes before the object is taken from its old parent, as the empty log shows, so a refused call
// leaves both lists as they were.
TEST_F(JexBaseTest, AddChildRefusesNullAndOwnAncestors) {
    TreeProbe root("root", &log);
    TreeProbe* x = add(root, "x");
    TreeProbe* y = add(*x, "y");
    add(root, "w");
    log.clear();
    y->addChild(x);
    y->addChild(&root);
    x->addChild(x);
    x->addChild(nullptr);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ((std::vector<std::string>{"x", "w"}), childNames(root));
    EXPECT_EQ(std::vector<std::string>{"y"}, childNames(*x));
    EXPECT_TRUE(y->isWithin(&root));
    EXPECT_FALSE(root.isWithin(y));
    EXPECT_FALSE(root.isWithin(nullptr));
}

// Called on a parent that does not hold the child, removeChild does nothing. A child that is
// really removed belongs to nobody afterwards, hence the delete at the end.
TEST_F(JexBaseTest, RemoveChildLeavesOtherParentsChildrenAlone) {
    TreeProbe a("a", &log);
    TreeProbe b("b", &log);
    TreeProbe* x = add(a, "x");
    add(a, "y");
    b.removeChild(x);
    b.removeChild(nullptr);
    EXPECT_EQ((std::vector<std::string>{"x", "y"}), childNames(a));
    a.removeChild(x);
    EXPECT_EQ(std::vector<std::string>{"y"}, childNames(a));
    EXPECT_EQ(nullptr, x->_parent);
    delete x;
}

// A destroyed object takes itself off its parent's list without calling the parent's removeChild:
// there is no "root.remove" in the log. A subclass cannot count on that call to hear of every lost
// child.
TEST_F(JexBaseTest, DestroyingReleasesChildrenLastFirstAndLeavesTheParent) {
    TreeProbe root("root", &log);
    TreeProbe* p = add(root, "p");
    add(*p, "c1");
    add(*p, "c2");
    delete p;
    EXPECT_EQ((Log{"~p", "~c2", "~c1"}), log);
    EXPECT_EQ(nullptr, root._firstChild);
}

// Like destruction, this goes from the last child to the first and does not pass through the
// removeChild override.
TEST_F(JexBaseTest, ReleaseChildrenEmptiesTheList) {
    TreeProbe root("root", &log);
    add(root, "a");
    add(root, "b");
    root.releaseChildren();
    EXPECT_EQ((Log{"~b", "~a"}), log);
    EXPECT_EQ(0, root.countChildren());
}

// The UID is only written into the field and no role is current, so release has nobody to ask and
// deletes at once.
TEST_F(JexBaseTest, ReleaseWithoutRoleDeletesEvenRegisteredObjects) {
    auto* registered = new TreeProbe("r", &log);
    registered->objectUID = 12;
    registered->release();
    auto* plain = new TreeProbe("p", &log);
    plain->release();
    EXPECT_EQ((Log{"~r", "~p"}), log);
}

// Its destructor makes a new part for itself, as a destructor that runs
// game code may.
class SelfMender : public TreeProbe {
public:
    using TreeProbe::TreeProbe;
    ~SelfMender() override { addChild(new TreeProbe("part", log)); }
};

// An object in its destructor takes nothing new; a part made for it goes
// at once instead of being left to nobody.
TEST_F(JexBaseTest, APartMadeForAnObjectInItsDestructorGoesAtOnce) {
    (new SelfMender("mender", &log))->release();
    // The body of the SelfMender destructor runs before that of TreeProbe, so "~part" ahead of
    // "~mender" shows that the part went inside the addChild call and not with the children.
    EXPECT_EQ((Log{"~part", "~mender"}), log);
}

// ---- the list of all objects ------------------------------------------------------------

std::vector<JexBase*> allObjects() {
    // The list links separate nodes that each name their owner, so an object can stand in it and
    // in its parent's child list at the same time.
    std::vector<JexBase*> owners;
    for (BasicLink* n = JEX->_allObjects._firstChild; n; n = n->_next)
        owners.push_back(static_cast<ObjectListNode*>(n)->owner);
    return owners;
}

// Comparing with the exact list works only as long as the engine fixture makes no JexBase objects
// of its own. Deleting b takes its child c off the list too.
TEST_F(JexBaseTest, AllObjectsListHoldsExactlyTheLiveObjectsInOrder) {
    auto* a = new JexBase;
    auto* b = new JexBase;
    auto* c = new JexBase;
    b->addChild(c);
    EXPECT_EQ((std::vector<JexBase*>{a, b, c}), allObjects());
    delete b;
    EXPECT_EQ(std::vector<JexBase*>{a}, allObjects());
    delete a;
    EXPECT_TRUE(allObjects().empty());
}

// The broadcast follows the list of all objects and not the tree, so it also reaches a detached
// child and the separate roots. The deleted probe must have left the list, or the loop would call
// into freed memory.
TEST_F(JexBaseTest, ModeChangeReachesEveryLiveObjectInConstructionOrder) {
    TreeProbe first("first", &log);
    auto* gone = new TreeProbe("gone", &log);
    TreeProbe* nested = add(first, "nested");
    nested->bDetached = true;
    TreeProbe last("last", &log);
    delete gone;
    log.clear();
    JexBase::broadcastJEXmodeChange(3, 2);
    EXPECT_EQ((Log{"first.mode32", "nested.mode32", "last.mode32"}), log);
}

// ---- properties -------------------------------------------------------------------------

std::string describe(Property* p, int depth = 0) {
    // Writes one line for each property, as its name, a colon and its flags, indented by two
    // spaces for each level below the starting one.
    std::string text =
        std::string(depth * 2, ' ') + p->name.c_str() + ":" + std::to_string(p->flags) + "\n";
    for (BasicLink* c = p->_firstChild; c; c = c->_next)
        text += describe(static_cast<Property*>(c), depth + 1);
    return text;
}

TEST_F(JexBaseTest, DeclaresIdentityAndStateMachine) {
    JexBase o;
    std::unique_ptr<PropertyContainer> tree = o.buildPropertyTree();
    char expectedName[64];
    std::snprintf(expectedName, sizeof expectedName, "JexBase (%08lx)",
                  static_cast<unsigned long>(reinterpret_cast<uintptr_t>(&o)));
    EXPECT_STREQ(expectedName, tree->name.c_str());
    // The first line is cut off, since it holds the name with the object's address and was checked
    // above. The three properties with the lowest flag bit set (3, 1 and 1) are those that stay
    // out of the packet in the full serialisation test below.
    EXPECT_EQ(
        "  objectUID:3\n"
        "  StateBase:0\n"
        "    state:0\n"
        "    timeInState:4\n"
        "    stateLeft:1\n"
        "    stateGoto:1\n",
        describe(tree.get()).substr(describe(tree.get()).find('\n') + 1));
}

// ---- replicated state ----------------------------------------------------------------

// A client role (which writes no spawn commands) with registered objects:
// parent (20) holding x (10), an unregistered object and y (11); lone (30)
// without parent or children.
class ChildListTest : public JexBaseTest {
protected:
    void SetUp() override {
        installedNetwork.emplace(engine.engine()._network, network);
        role = std::make_unique<NetRole>(false);
        for (auto [o, uid] : {std::pair{&parent, 20}, {x, 10}, {y, 11}, {&lone, 30}})
            role->registerObject(o, uid);
        // The child between x and y never gets a UID. It is there to show that a written list
        // passes over it.
        parent.addChild(x);
        parent.addChild(new JexBase);
        parent.addChild(y);
    }

    // Reads the bytes as the child list of the target.
    bool readInto(JexBase& target, const PacketBytes& bytes,
                  void (JexBase::*serialize)(Packet&) = &JexBase::serializeState) {
        // Plays the part of the sender: the bytes go in one by one, the rewind turns the packet to
        // reading, and the method under test then takes them as received. The result tells whether
        // the packet is still good.
        Packet packet(1, 64);
        for (int b : bytes) {
            uint8_t byte = uint8_t(b);
            packet.doBytes(&byte, 1);
        }
        packet.rewindToRead();
        (target.*serialize)(packet);
        return !packet.failed();
    }

    // Unlinks, unregisters and deletes a registered object.
    void discard(JexBase* o) {
        // The parent may be a copy local to the test. Unlinking first keeps it from deleting the
        // object again at the end of the test, and unregistering comes before the delete so that
        // the role is not left with a dangling pointer.
        if (o->_parent) o->_parent->unlinkChild(o);
        role->unregisterObject(o);
        delete o;
    }

    JexNetwork network;
    std::optional<InstalledService<JexNetwork>> installedNetwork;
    JexBase parent;
    // SetUp hands x and y to the parent, which deletes them with itself. A test that takes them
    // out has to discard them.
    JexBase* x = new JexBase;
    JexBase* y = new JexBase;
    JexBase lone;
    // Goes first, so the registered objects above end without a current role.
    std::unique_ptr<NetRole> role;
};

TEST_F(ChildListTest, StateCarriesRegisteredChildrenEndedByNull) {
    Packet packet(1, 64);
    parent.serializeState(packet);
    EXPECT_EQ((PacketBytes{0x01, 10, 11, 0}), bytesOf(packet));

    // The reader refuses a child that has another parent, so both must be free before the copy can
    // link them.
    parent.removeChild(x);
    parent.removeChild(y);
    JexBase copy;
    packet.rewindToRead();
    copy.serializeState(packet);
    EXPECT_FALSE(packet.failed());
    EXPECT_TRUE(packet.isAtEnd());
    EXPECT_EQ(x, copy._firstChild);
    EXPECT_EQ(y, copy._lastChild);
    discard(x);
    discard(y);
}

TEST_F(ChildListTest, StateOfAnObjectWithoutRegisteredChildrenIsTheBitAndNull) {
    Packet packet(1, 64);
    lone.serializeState(packet);
    // This child has no UID. The bit still says that there are children, and the list that follows
    // is empty.
    x->addChild(new JexBase);
    x->serializeState(packet);
    // One bit byte holds both has-children bits: clear for lone, set for x.
    EXPECT_EQ((PacketBytes{0x02, 0, 0}), bytesOf(packet));
    // The reader has to accept that form, a set bit with nothing but the closing null, without
    // failing the packet.
    EXPECT_TRUE(readInto(lone, {0x01, 0}));
    EXPECT_EQ(nullptr, lone._firstChild);
}

struct BadListCase {
    const char* name;
    int targetUID;
    PacketBytes bytes;
    // How many children the target gains before the bad entry is met, not its total.
    int childrenAfter;
};

class BadChildListTest : public ChildListTest, public testing::WithParamInterface<BadListCase> {};

// Lone has UID 30, y 11, the parent 20 and the fresh object 40, while 99 is not registered. In
// StopsAtTheFirstBadEntry, 40 is linked first and 11 then fails because y belongs to the parent,
// so lone ends with one child more: links made before the failure stay. Truncated has the bit but
// no closing null.
TEST_P(BadChildListTest, FailsThePacketAndLinksNothingBad) {
    auto* fresh = new JexBase;
    role->registerObject(fresh, 40);
    JexBase* target = role->findObject(GetParam().targetUID);
    int before = target->countChildren();
    EXPECT_FALSE(readInto(*target, GetParam().bytes));
    EXPECT_EQ(before + GetParam().childrenAfter, target->countChildren());
    EXPECT_EQ(nullptr, lone._parent);
    EXPECT_EQ(&parent, y->_parent);
    EXPECT_EQ(nullptr, parent._parent);
    discard(fresh);
}

INSTANTIATE_TEST_SUITE_P(
    Lists, BadChildListTest,
    testing::Values(BadListCase{"ChildOfAnotherParent", 30, {0x01, 11, 0}, 0},
                    BadListCase{"Ancestor", 11, {0x01, 20, 0}, 0},
                    BadListCase{"Itself", 30, {0x01, 30, 0}, 0},
                    BadListCase{"UnknownObject", 30, {0x01, 99, 0}, 0},
                    BadListCase{"StopsAtTheFirstBadEntry", 30, {0x01, 40, 11, 0}, 1},
                    BadListCase{"Truncated", 30, {0x01}, 0}),
    [](const testing::TestParamInfo<BadListCase>& info) { return info.param.name; });

TEST_F(ChildListTest, FullSerialisationCarriesPropertiesMarkerAndChildren) {
    parent.setState(3, 0.0);
    parent.timeInState = 1.5;
    // A change still waiting when the object is written. Neither its target 4 nor its countdown
    // travels, so the copy ends in state 3 with stateLeft at 0.
    parent.setState(4, 9.0);
    Packet packet(Packet::NETWORK | Packet::CLASS_BY_HASH, 64);
    parent.netSerialize(packet);
    // state, timeInState as a 16-bit float, the marker, then the children.
    EXPECT_EQ((PacketBytes{3, 0x00, 0x3E, 0xFB, 0xFC, 0xFD, 0xFE, 0x01, 10, 11, 0}),
              bytesOf(packet));

    parent.removeChild(x);
    parent.removeChild(y);
    JexBase copy;
    packet.rewindToRead();
    copy.netSerialize(packet);
    EXPECT_FALSE(packet.failed());
    EXPECT_EQ(3, copy.state);
    EXPECT_EQ(1.5, copy.timeInState);
    EXPECT_EQ(0.0, copy.stateLeft);
    EXPECT_EQ(-1, copy.objectUID);
    EXPECT_EQ(2, copy.countChildren());
    discard(x);
    discard(y);
}

TEST_F(ChildListTest, PointerPropertiesTravelAsUIDsOfTheExpectedClass) {
    auto* root = new RootObject;
    role->registerObject(root, 50);
    JexBase* bound = nullptr;
    PropertyPointer writer("obj", 0, &bound, &JexBase::classInfo);
    Packet packet(1, 16);
    for (JexBase* o : {x, static_cast<JexBase*>(root), x}) {
        // The property holds the address of the variable and not its value, so one writer sends
        // whatever the variable points to at that moment.
        bound = o;
        writer.serialize(packet);
    }
    EXPECT_EQ((PacketBytes{10, 50, 10}), bytesOf(packet));

    packet.rewindToRead();
    JexBase* read = nullptr;
    PropertyPointer anyObject("obj", 0, &read, &JexBase::classInfo);
    PropertyPointer rootOnly("obj", 0, &read, &RootObject::classInfo);
    anyObject.serialize(packet);
    EXPECT_EQ(x, read);
    rootOnly.serialize(packet);
    EXPECT_EQ(root, read);
    EXPECT_FALSE(packet.failed());
    // The third UID is 10 again, and x is no RootObject. The type mismatch fails the packet and
    // sets the pointer to null instead of leaving the root from the read before.
    rootOnly.serialize(packet);
    EXPECT_TRUE(packet.failed());
    EXPECT_EQ(nullptr, read);
    discard(root);
}

TEST_F(ChildListTest, WrongMarkerFailsThePacket) {
    JexBase copy;
    Packet packet(Packet::NETWORK | Packet::CLASS_BY_HASH, 64);
    // Differs from a good packet only in the last marker byte, 0xFF in place of 0xFE, so nothing
    // else can be the cause of the failure.
    for (int b : {3, 0x00, 0x3E, 0xFB, 0xFC, 0xFD, 0xFF, 0x01, 0}) {
        uint8_t byte = uint8_t(b);
        packet.doBytes(&byte, 1);
    }
    packet.rewindToRead();
    copy.netSerialize(packet);
    EXPECT_TRUE(packet.failed());
}

TEST_F(ChildListTest, StateMachineTravelsWithoutItsCountdown) {
    parent.setState(6, 0.0);
    parent.timeInState = 0.5;
    parent.setState(8, 4.0);
    Packet packet(1, 16);
    parent.serializeStateMachine(packet);
    // As a 16-bit float 0.5 is 0x3800, sent low byte first. The pending change to state 8 is left
    // out, so the reader keeps its own stateGoto.
    EXPECT_EQ((PacketBytes{6, 0x00, 0x38}), bytesOf(packet));
    packet.rewindToRead();
    lone.serializeStateMachine(packet);
    EXPECT_EQ(6, lone.state);
    EXPECT_EQ(0.5, lone.timeInState);
    EXPECT_EQ(0, lone.stateGoto);
}

}  // namespace
