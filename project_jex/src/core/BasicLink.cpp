/*
 * Keeps each node's children in a doubly linked list and, for nodes that count levels, a running
 * figure of how deep the tree below them goes. Linking and unlinking both report the child's level
 * count to the new or former parent, and ownedLevelsMoved carries a change upwards from owner to
 * owner. The count added at linking must be the one taken out at unlinking, so a node's own
 * changes are passed on to its owner as they happen.
 */
#include "core/BasicLink.h"

#include "core/CosmeticRandom.h"

JEX_REGISTER_CLASS_BY_NAME(BasicLink, "BasicLink", BasicLink, Creation::NONE);

// Every engine object and every list entry is a node: the levels and their
// counts take the room beside the flags that the pointers' alignment leaves
// anyway, so that the fields that every frame's walks read stay where they were.
static_assert(sizeof(BasicLink) == 6 * sizeof(void*) + 8,
              "a node is its table pointer, its links and one 8-byte word");

BasicLink::~BasicLink() {
    // The parent takes out this node's level count while it still stands as last reported. Virtual
    // calls made from here on this node reach BasicLink's own versions, so uncounting the children
    // below stops at once in ownedLevelsMoved.
    if (_parent) _parent->unlinkChild(this);
    deleteChildren();
}

void BasicLink::release() {
    delete this;
}

void BasicLink::countOwned(const BasicLink& owned) {
    ownedLevelsMoved(-1, owned._levelsBelow);
}

void BasicLink::uncountOwned(const BasicLink& owned) {
    ownedLevelsMoved(owned._levelsBelow, -1);
}

// Linking a leaf under an empty counting node moves -1 to 0 here; that node goes from 0 to 1
// level, so its owner is then told that one owned node moved from 0 to 1.
void BasicLink::ownedLevelsMoved(int from, int to) {
    for (BasicLink* node = this; node;) {
        if (!node->countsOwnedLevels()) return;
        const int before = node->_levelsBelow;
        node->_levelsBelow = uint8_t(node->_ownedLevels.move(from, to, before));
        // An unchanged figure means the owners above have nothing to update, as when a leaf joins
        // a node that already holds a deeper branch.
        if (node->_levelsBelow == before) return;
        from = before;
        to = node->_levelsBelow;
        node = node->_parent ? node->_parent : node->ownerOutsideTree();
    }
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
    // Handles the last sibling apart, because the code below writes through sibling->_next. It
    // also covers a null sibling on an empty list, where both sides are null.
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
        // The sibling is not the first child here, so its _prev is not null.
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
    // Answers null for an empty list, which also keeps a count of 0 away from the modulo in
    // cosmeticPick.
    if (!_firstChild || _firstChild == _lastChild) return _firstChild;
    return childAt(cosmeticPick(countChildren()));
}

void BasicLink::deleteChildren() {
    while (BasicLink* child = _lastChild) {
        // Clears the child's _parent, so that its destructor does not unlink it a second time.
        unlinkChild(child);
        delete child;
    }
}

void BasicLink::setChildrenDetached(bool value) {
    for (BasicLink* c = _firstChild; c; c = c->_next) {
        // Dead children keep the flag they had.
        if (!c->bDead) c->bDetached = value;
    }
}
