#pragma once

#include "core/RuntimeClass.h"

// An intrusive tree node: the links to siblings, children and parent live in
// the object itself, so any node is also the head of an ordered list of
// children and linking never allocates. A parent owns its children.
// No operation checks its preconditions: a node is unlinked before it is
// linked elsewhere, and only unlinked from the list that holds it.
class BasicLink {
public:
    static RuntimeClass classInfo;

    BasicLink() = default;
    BasicLink(const BasicLink&) = delete;
    BasicLink& operator=(const BasicLink&) = delete;

    virtual RuntimeClass* getClass() const { return &classInfo; }
    // Leaves the parent's list, then deletes the children, last first.
    virtual ~BasicLink();
    // Ends the object's life; here that is deleting it.
    virtual void release();
    // What owns this node when it has no parent: an engine object may be held
    // outside the tree.
    virtual BasicLink* ownerOutsideTree() const { return nullptr; }

    void addLast(BasicLink* child);
    void addFirst(BasicLink* child);
    void insertAfter(BasicLink* child, BasicLink* sibling);
    // A null sibling is allowed on an empty list only.
    void insertBefore(BasicLink* child, BasicLink* sibling);
    // Leaves the child's own _prev and _next as they were; linking overwrites them.
    void unlinkChild(BasicLink* child);

    int countChildren() const;
    // A negative n gives the first child; null past the end.
    BasicLink* childAt(int n) const;
    // A cosmetic pick (core/CosmeticRandom.h); an only child is returned without drawing.
    BasicLink* randomChild() const;
    void deleteChildren();
    void setChildrenDetached(bool value);
    // Passed over by the tick, draw, pick and property walks: dead or detached.
    bool isSkipped() const { return bDead || bDetached; }
    // At least as many levels as the deepest node that this node owns lies
    // below it (0 for a leaf), counting through the owners outside the tree.
    // Linking raises it on the new parent and the owners above, so the
    // height of anything that is linked anywhere costs nothing to know; it
    // never falls, as unlinking would have to look at every remaining child.
    int levelsBelow() const { return _levelsBelow; }
    // Raises the levels below this node and its owners above it to take in
    // an owned node with its own levels below.
    void raiseLevelsOver(const BasicLink& owned);

    BasicLink* _prev = nullptr;
    BasicLink* _next = nullptr;
    BasicLink* _firstChild = nullptr;
    BasicLink* _lastChild = nullptr;
    BasicLink* _parent = nullptr;
    bool bDead = false;
    bool bDetached = false;

private:
    int _levelsBelow = 0;
};
