#pragma once

#include <cstdint>

#include "core/LevelCounts.h"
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
    // How many levels the deepest node that this node owns lies below it (0
    // for a leaf), counting through the owners outside the tree, up to
    // LevelCounts::MOST_LEVELS_COUNTED. A node that owns what it links
    // (countsOwnedLevels) counts what it owns by their own levels, so that linking
    // and unlinking update the node and its owners above in steps bounded by
    // that figure, whatever the node holds.
    int levelsBelow() const { return _levelsBelow; }
    // Takes in, or leaves out, a node that this node owns without being its
    // parent (an object held outside the tree).
    void countOwned(const BasicLink& owned);
    void uncountOwned(const BasicLink& owned);

    BasicLink* _prev = nullptr;
    BasicLink* _next = nullptr;
    BasicLink* _firstChild = nullptr;
    BasicLink* _lastChild = nullptr;
    BasicLink* _parent = nullptr;
    bool bDead = false;
    bool bDetached = false;

protected:
    // Whether this node counts what it owns by their levels: not a node that
    // counts none (a list of references, the engine's list of objects, a
    // queue's plain nodes).
    virtual bool countsOwnedLevels() const { return false; }

private:
    // An owned node's levels went from one number to another (-1: not owned
    // by this node): this node's levels follow, and so do its owners' as far
    // as they change.
    void ownedLevelsMoved(int from, int to);

    // Both fit beside the flags, in room the node has anyway.
    uint8_t _levelsBelow = 0;
    LevelCounts _ownedLevels;
};
