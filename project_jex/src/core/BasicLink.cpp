#include "core/BasicLink.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

JEX_REGISTER_CLASS_BY_NAME(BasicLink, "BasicLink", BasicLink, Creation::NONE);

namespace {

constexpr size_t kCountsLength = BasicLink::MOST_LEVELS_COUNTED + 1;
// As many spare counts as the nodes that come and go in a busy frame.
constexpr size_t kMostSpareCounts = 4096;

// The counts of nodes that went, for the nodes that come; only the main
// thread links nodes. The list outlives every node, those that static
// storage keeps among them.
std::vector<uint32_t*>& spareCounts() {
    static auto* spare = [] {
        auto* list = new std::vector<uint32_t*>;
        list->reserve(kMostSpareCounts);
        return list;
    }();
    return *spare;
}

uint32_t* takeCounts() {
    std::vector<uint32_t*>& spare = spareCounts();
    if (spare.empty()) return new uint32_t[kCountsLength]();
    uint32_t* counts = spare.back();
    spare.pop_back();
    std::fill(counts, counts + kCountsLength, 0u);
    return counts;
}

}  // namespace

void BasicLink::RecycleCounts::operator()(uint32_t* counts) const {
    std::vector<uint32_t*>& spare = spareCounts();
    if (spare.size() < kMostSpareCounts) {
        spare.push_back(counts);
    } else {
        delete[] counts;
    }
}

BasicLink::~BasicLink() {
    if (_parent) _parent->unlinkChild(this);
    deleteChildren();
}

void BasicLink::release() {
    delete this;
}

void BasicLink::countOwned(const BasicLink& owned) {
    if (bOwnsLinked) ownedLevelsMoved(-1, owned._levelsBelow);
}

void BasicLink::uncountOwned(const BasicLink& owned) {
    if (bOwnsLinked) ownedLevelsMoved(owned._levelsBelow, -1);
}

void BasicLink::ownedLevelsMoved(int from, int to) {
    for (BasicLink* node = this; node;) {
        if (!node->_ownedAtLevels) node->_ownedAtLevels.reset(takeCounts());
        if (from >= 0) --node->_ownedAtLevels[from];
        if (to >= 0) ++node->_ownedAtLevels[to];
        const int before = node->_levelsBelow;
        node->_levelsBelow = node->levelsAfterMove(from, to);
        if (node->_levelsBelow == before) return;
        from = before;
        to = node->_levelsBelow;
        node = node->_parent ? node->_parent : node->ownerOutsideTree();
        if (node && !node->bOwnsLinked) return;
    }
}

// Only a node that takes the place of the deepest, or the last of the
// deepest leaving, moves the count; only the last leaving needs a look
// through the counts.
int BasicLink::levelsAfterMove(int from, int to) const {
    auto above = [](int owned) { return std::min(owned + 1, MOST_LEVELS_COUNTED); };
    if (to >= 0 && above(to) >= _levelsBelow) return above(to);
    if (from < 0 || _ownedAtLevels[from] != 0 || above(from) != _levelsBelow) return _levelsBelow;
    for (int levels = MOST_LEVELS_COUNTED; levels >= 0; --levels) {
        if (_ownedAtLevels[levels] != 0) return above(levels);
    }
    return 0;
}

void BasicLink::addLast(BasicLink* child) {
    countOwned(*child);
    child->_parent = this;
    child->_next = nullptr;
    child->_prev = _lastChild;
    if (_lastChild) {
        _lastChild->_next = child;
    } else {
        _firstChild = child;
    }
    _lastChild = child;
}

void BasicLink::addFirst(BasicLink* child) {
    countOwned(*child);
    child->_parent = this;
    child->_prev = nullptr;
    child->_next = _firstChild;
    if (_firstChild) {
        _firstChild->_prev = child;
    } else {
        _lastChild = child;
    }
    _firstChild = child;
}

void BasicLink::insertAfter(BasicLink* child, BasicLink* sibling) {
    if (sibling == _lastChild) {
        addLast(child);
        return;
    }
    countOwned(*child);
    child->_parent = this;
    child->_prev = sibling;
    child->_next = sibling->_next;
    sibling->_next->_prev = child;
    sibling->_next = child;
}

void BasicLink::insertBefore(BasicLink* child, BasicLink* sibling) {
    if (sibling == _firstChild) {
        addFirst(child);
    } else {
        insertAfter(child, sibling->_prev);
    }
}

void BasicLink::unlinkChild(BasicLink* child) {
    if (child->_prev) {
        child->_prev->_next = child->_next;
    } else {
        _firstChild = child->_next;
    }
    if (child->_next) {
        child->_next->_prev = child->_prev;
    } else {
        _lastChild = child->_prev;
    }
    child->_parent = nullptr;
    uncountOwned(*child);
}

int BasicLink::countChildren() const {
    int count = 0;
    for (const BasicLink* c = _firstChild; c; c = c->_next) ++count;
    return count;
}

BasicLink* BasicLink::childAt(int n) const {
    BasicLink* c = _firstChild;
    for (int i = 0; i < n && c; ++i) c = c->_next;
    return c;
}

BasicLink* BasicLink::randomChild() const {
    if (!_firstChild || _firstChild == _lastChild) return _firstChild;
    return childAt(std::rand() % countChildren());
}

void BasicLink::deleteChildren() {
    while (BasicLink* child = _lastChild) {
        unlinkChild(child);
        delete child;
    }
}

void BasicLink::setChildrenDetached(bool value) {
    for (BasicLink* c = _firstChild; c; c = c->_next) {
        if (!c->bDead) c->bDetached = value;
    }
}
