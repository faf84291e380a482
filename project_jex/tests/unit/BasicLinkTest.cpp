#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "core/BasicLink.h"
#include "core/Jex.h"
#include "core/LevelCounts.h"
#include "core/ObjectListNode.h"

namespace {

// A node that records its destruction and, at that moment, how many children
// an observed node had; it owns what it links, and counts it by levels.
class Tracked : public BasicLink {
public:
    Tracked(int id, std::vector<int>* deaths = nullptr) : id(id), deaths(deaths) {}
    bool countsOwnedLevels() const override { return true; }
    ~Tracked() override {
        if (deaths) deaths->push_back(id);
        if (observed) *observedCount = observed->countChildren();
    }

    int id;
    std::vector<int>* deaths;
    BasicLink* observed = nullptr;
    int* observedCount = nullptr;
};

int idOf(const BasicLink* node) {
    return static_cast<const Tracked*>(node)->id;
}

// The ids front to back, checked against the back-to-front walk and the
// parent links so that a broken link in either direction shows.
std::vector<int> idsOf(const BasicLink& parent) {
    std::vector<int> forward;
    for (const BasicLink* c = parent._firstChild; c; c = c->_next) {
        EXPECT_EQ(&parent, c->_parent);
        forward.push_back(idOf(c));
    }
    std::vector<int> backward;
    for (const BasicLink* c = parent._lastChild; c; c = c->_prev)
        backward.insert(backward.begin(), idOf(c));
    EXPECT_EQ(forward, backward);
    EXPECT_EQ(parent._firstChild == nullptr, parent._lastChild == nullptr);
    return forward;
}

// ---- insertion -------------------------------------------------------------

// Each case starts from a parent holding nodes 1, 2 and 3 (or nothing) and
// links node 9.
struct InsertCase {
    std::string name;
    bool startEmpty;
    std::function<void(BasicLink&, BasicLink*)> insert;
    std::vector<int> expected;
};

class InsertTest : public testing::TestWithParam<InsertCase> {};

// Node 9 brings a child of its own: the parent and the node above it take in
// its levels, whichever way it is linked.
TEST_P(InsertTest, KeepsOrderAndLinks) {
    Tracked top(0);
    Tracked parent(0);
    top.addLast(&parent);
    if (!GetParam().startEmpty) {
        for (int id : {1, 2, 3}) parent.addLast(new Tracked(id));
    }
    auto* inserted = new Tracked(9);
    inserted->addLast(new Tracked(10));
    GetParam().insert(parent, inserted);
    EXPECT_EQ(GetParam().expected, idsOf(parent));
    EXPECT_EQ(2, parent.levelsBelow());
    EXPECT_EQ(3, top.levelsBelow());
}

INSTANTIATE_TEST_SUITE_P(
    Operations, InsertTest,
    testing::Values(
        InsertCase{
            "AddLast", false, [](BasicLink& p, BasicLink* n) { p.addLast(n); }, {1, 2, 3, 9}},
        InsertCase{
            "AddFirst", false, [](BasicLink& p, BasicLink* n) { p.addFirst(n); }, {9, 1, 2, 3}},
        InsertCase{"AddLastToEmpty", true, [](BasicLink& p, BasicLink* n) { p.addLast(n); }, {9}},
        InsertCase{"AddFirstToEmpty", true, [](BasicLink& p, BasicLink* n) { p.addFirst(n); }, {9}},
        InsertCase{"AfterLastAppends",
                   false,
                   [](BasicLink& p, BasicLink* n) { p.insertAfter(n, p._lastChild); },
                   {1, 2, 3, 9}},
        InsertCase{"AfterFirst",
                   false,
                   [](BasicLink& p, BasicLink* n) { p.insertAfter(n, p._firstChild); },
                   {1, 9, 2, 3}},
        InsertCase{"BeforeFirstPrepends",
                   false,
                   [](BasicLink& p, BasicLink* n) { p.insertBefore(n, p._firstChild); },
                   {9, 1, 2, 3}},
        InsertCase{"BeforeLast",
                   false,
                   [](BasicLink& p, BasicLink* n) { p.insertBefore(n, p._lastChild); },
                   {1, 2, 9, 3}},
        InsertCase{"BeforeNullOnEmpty",
                   true,
                   [](BasicLink& p, BasicLink* n) { p.insertBefore(n, nullptr); },
                   {9}}),
    [](const testing::TestParamInfo<InsertCase>& info) { return info.param.name; });

// A node that an owner keeps outside its children.
class Held : public Tracked {
public:
    using Tracked::Tracked;
    BasicLink* ownerOutsideTree() const override { return owner; }
    BasicLink* owner = nullptr;
};

// Levels rise through the owner of a node that has no parent, and fall back
// when what raised them goes.
TEST(BasicLinkTest, LevelsFollowWhatAnOwnerOutsideTheTreeHolds) {
    Tracked top(0);
    auto* holder = new Tracked(1);
    top.addLast(holder);
    Held held(2);
    held.owner = holder;
    holder->countOwned(held);
    auto* chain = new Tracked(3);
    chain->addLast(new Tracked(4));
    held.addLast(chain);
    EXPECT_EQ(2, held.levelsBelow());
    EXPECT_EQ(3, holder->levelsBelow());
    EXPECT_EQ(4, top.levelsBelow());
    held.unlinkChild(chain);
    delete chain;
    EXPECT_EQ(0, held.levelsBelow());
    EXPECT_EQ(2, top.levelsBelow());
    holder->uncountOwned(held);
    EXPECT_EQ(0, holder->levelsBelow());
    EXPECT_EQ(1, top.levelsBelow());
}

// A node that owns chains of several lengths: its levels follow the deepest
// that stays as the others go, in any order, down to a leaf; past the most
// it counts, a chain counts as that many.
TEST(BasicLinkTest, LevelsFallToTheDeepestChainThatStays) {
    const int most = LevelCounts::MOST_LEVELS_COUNTED;
    struct Case {
        std::vector<int> lengths;
        std::vector<int> removalOrder;
    };
    const Case cases[] = {{{1, 3, 3, 7}, {3, 0, 2, 1}},
                          {{31, 2}, {0, 1}},
                          {{most + 5, most - 1, 4}, {0, 2, 1}},
                          {{5, 5, 5}, {1, 0, 2}}};
    for (const Case& c : cases) {
        Tracked top(0);
        auto* node = new Tracked(0);
        top.addLast(node);
        std::vector<BasicLink*> heads;
        for (int length : c.lengths) {
            BasicLink* head = new Tracked(1);
            BasicLink* tail = head;
            for (int i = 1; i < length; ++i) {
                auto* next = new Tracked(2);
                tail->addLast(next);
                tail = next;
            }
            node->addLast(head);
            heads.push_back(head);
        }
        std::vector<int> left = c.lengths;
        for (int index : c.removalOrder) {
            node->unlinkChild(heads[size_t(index)]);
            delete heads[size_t(index)];
            left[size_t(index)] = 0;
            const int deepest = *std::max_element(left.begin(), left.end());
            EXPECT_EQ(std::min(deepest, most), node->levelsBelow()) << c.lengths.size();
            EXPECT_EQ(std::min(deepest + 1, most), top.levelsBelow());
        }
    }
}

// Nodes that owned nodes with levels share one table of counts: each gives
// its row back as it goes, so that a game whose trees come and go keeps the
// table at the most such nodes that stood at one time.
TEST(BasicLinkTest, NodesThatGoGiveTheirRowsOfCountsBack) {
    auto buildAndDestroy = [] {
        Tracked top(0);
        auto* middle = new Tracked(1);
        middle->addLast(new Tracked(2));
        top.addLast(middle);
        EXPECT_EQ(2, top.levelsBelow());
    };
    buildAndDestroy();
    const size_t rows = LevelCounts::rowsMade();
    for (int i = 0; i < 1000; ++i) buildAndDestroy();
    EXPECT_EQ(rows, LevelCounts::rowsMade());
}

// ---- removal ---------------------------------------------------------------

struct UnlinkCase {
    int childCount;
    int removedPosition;
    std::vector<int> remaining;
};

class UnlinkTest : public testing::TestWithParam<UnlinkCase> {};

TEST_P(UnlinkTest, JoinsNeighboursAndClearsParent) {
    BasicLink parent;
    for (int id = 1; id <= GetParam().childCount; ++id) parent.addLast(new Tracked(id));
    BasicLink* removed = parent.childAt(GetParam().removedPosition);
    parent.unlinkChild(removed);
    EXPECT_EQ(nullptr, removed->_parent);
    EXPECT_EQ(GetParam().remaining, idsOf(parent));
    delete removed;
}

INSTANTIATE_TEST_SUITE_P(Positions, UnlinkTest,
                         testing::Values(UnlinkCase{3, 1, {1, 3}}, UnlinkCase{3, 0, {2, 3}},
                                         UnlinkCase{3, 2, {1, 2}}, UnlinkCase{1, 0, {}}));

TEST(BasicLinkTest, UnlinkedNodeCanBeLinkedElsewhere) {
    BasicLink first;
    BasicLink second;
    Tracked* node = new Tracked(5);
    first.addLast(new Tracked(1));
    first.addLast(node);
    first.addLast(new Tracked(2));
    first.unlinkChild(node);
    second.addFirst(new Tracked(7));
    second.addLast(node);
    EXPECT_EQ((std::vector<int>{1, 2}), idsOf(first));
    EXPECT_EQ((std::vector<int>{7, 5}), idsOf(second));
}

// ---- walks -----------------------------------------------------------------

class ThreeChildren : public testing::Test {
protected:
    ThreeChildren() {
        for (int id : {1, 2, 3}) parent.addLast(new Tracked(id, &deaths));
    }
    ~ThreeChildren() override { parent.deleteChildren(); }

    std::vector<int> deaths;
    BasicLink parent;
};

TEST_F(ThreeChildren, ChildAtCountsFromTheFirst) {
    const std::pair<int, int> cases[] = {{-1, 1}, {0, 1}, {1, 2}, {2, 3}};
    for (const auto& [n, id] : cases) {
        ASSERT_NE(nullptr, parent.childAt(n)) << n;
        EXPECT_EQ(id, idOf(parent.childAt(n))) << n;
    }
    EXPECT_EQ(nullptr, parent.childAt(3));
    EXPECT_EQ(nullptr, parent.childAt(5));
}

TEST_F(ThreeChildren, CountIncludesDeadAndDetached) {
    parent.childAt(0)->bDead = true;
    parent.childAt(1)->bDetached = true;
    EXPECT_EQ(3, parent.countChildren());
}

TEST_F(ThreeChildren, DetachingPassesOverDeadChildren) {
    parent.childAt(1)->bDead = true;
    parent.setChildrenDetached(true);
    EXPECT_TRUE(parent.childAt(0)->bDetached);
    EXPECT_FALSE(parent.childAt(1)->bDetached);
    EXPECT_TRUE(parent.childAt(2)->bDetached);
    parent.setChildrenDetached(false);
    EXPECT_FALSE(parent.childAt(2)->bDetached);
}

TEST_F(ThreeChildren, RandomChildIsAlwaysAChild) {
    std::srand(11);
    for (int i = 0; i < 50; ++i) {
        BasicLink* chosen = parent.randomChild();
        ASSERT_NE(nullptr, chosen);
        EXPECT_EQ(&parent, chosen->_parent);
    }
}

TEST_F(ThreeChildren, DeleteChildrenDeletesLastFirst) {
    parent.deleteChildren();
    EXPECT_EQ((std::vector<int>{3, 2, 1}), deaths);
    EXPECT_EQ(0, parent.countChildren());
    EXPECT_EQ(nullptr, parent._lastChild);
}

TEST(BasicLinkTest, RandomChildOfFewerThanTwoDrawsNothing) {
    BasicLink parent;
    EXPECT_EQ(nullptr, parent.randomChild());
    Tracked* only = new Tracked(1);
    parent.addLast(only);

    std::srand(42);
    int expected = std::rand();
    std::srand(42);
    EXPECT_EQ(only, parent.randomChild());
    EXPECT_EQ(expected, std::rand());
}

// ---- ownership -------------------------------------------------------------

TEST(BasicLinkTest, DestructionLeavesParentThenDeletesChildrenLastFirst) {
    std::vector<int> deaths;
    BasicLink grandparent;
    Tracked* sibling = new Tracked(1, &deaths);
    Tracked* node = new Tracked(2, &deaths);
    grandparent.addLast(sibling);
    grandparent.addLast(node);
    int countsSeenByChildren[2] = {-1, -1};
    for (int i = 0; i < 2; ++i) {
        Tracked* child = new Tracked(10 + i, &deaths);
        child->observed = &grandparent;
        child->observedCount = &countsSeenByChildren[i];
        node->addLast(child);
    }
    delete node;
    EXPECT_EQ((std::vector<int>{2, 11, 10}), deaths);
    // Each child saw the grandparent holding only the sibling: the node had
    // left its list before its children went.
    EXPECT_EQ(1, countsSeenByChildren[0]);
    EXPECT_EQ(1, countsSeenByChildren[1]);
    EXPECT_EQ((std::vector<int>{1}), idsOf(grandparent));
}

TEST(BasicLinkTest, ReleaseDeletes) {
    std::vector<int> deaths;
    BasicLink parent;
    Tracked* node = new Tracked(4, &deaths);
    parent.addLast(node);
    node->release();
    EXPECT_EQ((std::vector<int>{4}), deaths);
    EXPECT_EQ(0, parent.countChildren());
}

TEST(BasicLinkTest, DescriptorIsTheRootClass) {
    BasicLink node;
    EXPECT_EQ(&BasicLink::classInfo, node.getClass());
    EXPECT_EQ("BasicLink", node.getClass()->name.str());
}

// ---- lists that do not own their entries -------------------------------------

TEST(ObjectListTest, AllObjectsListKeepsOrderAndNeverDeletesEntries) {
    ObjectListNode first(nullptr);
    ObjectListNode second(nullptr);
    ObjectListNode third(nullptr);
    {
        Jex engine;
        engine._allObjects.addLast(&first);
        engine._allObjects.addLast(&second);
        engine._allObjects.addLast(&third);
        engine._allObjects.unlinkChild(&second);
        EXPECT_EQ(&first, engine._allObjects._firstChild);
        EXPECT_EQ(&third, first._next);
        EXPECT_EQ(&first, third._prev);
        EXPECT_EQ(2, engine._allObjects.countChildren());
        // The engine goes with two entries still listed: they are left alone.
    }
    EXPECT_EQ(nullptr, second._parent);
}

TEST(ObjectListTest, DestroyingAListedNodeTouchesNothing) {
    BasicLink list;
    Tracked before(1);
    list.addLast(&before);
    auto* node = new ObjectListNode(nullptr);
    list.addLast(node);
    list.unlinkChild(node);
    delete node;
    EXPECT_EQ((std::vector<int>{1}), idsOf(list));
    list.unlinkChild(&before);
}

}  // namespace
