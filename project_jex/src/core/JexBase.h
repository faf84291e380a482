#pragma once

#include <cstddef>
#include <memory>

#include "core/BasicLink.h"
#include "core/ObjectListNode.h"
#include "core/ReferrerList.h"
#include "core/StateBase.h"

class Context;
class NetRole;
class FieldTable;
class HeldCost;
class Packet;
class PointerEvent;
class PropertyContainer;

// The base of every engine and game object: a tree node with a timed state
// machine, a network identity, the per-frame tick, draw and pick walks over
// its children, the routing of pointer events, the references that point at
// it and the declaration of its properties. The children of an engine object
// are engine objects.
//
// A registered object (objectUID above 0) ends through release, which deletes
// it on every peer; deleting it directly while a network role is current is a
// fatal error. While a role is current, the tree operations refuse, through
// the role, whatever would move or end the role's root object or reach an
// object that is being destroyed: a call from a message is then dropped.
class JexBase : public BasicLink, public StateBase {
    JEX_DECLARE_CLASS()

public:
    JexBase();
    ~JexBase() override;

    // An engine object constructed while a network role is current counts as
    // one object of that role's HeldCost until it is destroyed, and one made
    // with new adds the bytes of its own class until it is deleted: the
    // bounds on what a peer's messages make count them.
    static void* operator new(std::size_t bytes);
    static void operator delete(void* object);

    // Registered objects go through the root object's network delete while a
    // role is current; everything else deletes itself. Below an object that
    // is being destroyed, a registered object with no root left to go through
    // is unregistered and goes on this peer only. Releasing the root or an
    // object that holds it, or a registered object while the role has no
    // root, is refused; an object that is being destroyed is not released
    // again.
    void release() override;
    // The state machine, then every live child; dead children are released
    // on the way, also right after a tick that killed them.
    virtual void tick(double t, double dt);
    // The same walk as tick, drawing the children; nothing of its own.
    virtual void draw();
    // The skip-th object under the pointer, children before their parent and
    // the last child (drawn on top) first; decrements skip per object found.
    virtual JexBase* pickUnderPointer(int& skip);
    virtual bool hitTestPointer() { return false; }
    // From the root down: an ancestor or this object with bBlockInput set
    // swallows the event.
    virtual bool previewEvent(PointerEvent& event);
    // From this object up to the root, until one consumes the event.
    virtual bool bubbleEvent(PointerEvent& event);
    virtual bool onPreviewEvent(PointerEvent& event);
    virtual bool onEvent(PointerEvent& event);
    virtual bool onBubbleEvent(PointerEvent& event);
    virtual void onJEXmodeChange(int oldMode, int newMode) {}
    // The declared fields, an optional marker and the child references.
    virtual void netSerialize(Packet& packet);
    // The child references; classes with replicated state extend it.
    virtual void serializeState(Packet& packet);
    virtual void netPostReplicate() {}
    virtual void netPostCreate() {}
    // Refused while a role is current when the release would reach the root
    // or an object that is being destroyed (see mayRelease).
    virtual void releaseChildren();
    // Moves the child here, out of any list that held it; refuses null and
    // any object that would become its own ancestor or is being destroyed.
    // While a role is current, moving its root anywhere but under the role
    // is refused through the role. Below an object that waits in a release
    // queue the child goes along when it is freed; an object in its
    // destructor takes nothing, and a child that nothing else owns goes at
    // once instead.
    virtual void addChild(JexBase* child);
    // Only unlinks an object that is a child of this one and not going; the
    // root (or what holds it) stays under its role, and what the root keeps
    // for the session where the game placed it.
    virtual void removeChild(JexBase* child);
    // Declares "objectUID" and the "StateBase" group. Called once per class,
    // on its first object that needs its fields: a class declares each of
    // its members unconditionally (FieldTable::addLocated for a value that
    // only some objects carry) and extends its parent's declaration.
    virtual void declareFields(FieldTable& table);
    // The body of netStateGoto on each peer: a delay of 0 switches everywhere
    // at once; otherwise only the server counts down, and clients wait for
    // the server's own state-change calls.
    virtual void local_stateGoto(int newState, double delay);
    // The body of netSetState on each peer.
    void local_setState(int newState);

    // Replicated operations: each is sent as a remote call and run here too;
    // their bodies run on every peer.
    void netStateGoto(int newState, double delay);
    // Sets the state number alone: no onStateChange, the timers stay.
    void netSetState(int newState);
    void netCallPostReplicate();
    void netCallPostCreate();
    void netAddChild(JexBase* child);
    void netRemoveChild(JexBase* child);
    void netReleaseChildren();

    bool isValidUID() const { return objectUID > 0; }
    // Releases the children last first, and stops at a release that was
    // refused, so that a refusal never makes it loop.
    void releaseAllChildren();
    // Whether the role may release this object (withSelf) or only its
    // children now: the role's root and whatever holds it stay, the root's
    // own children may go; nothing that is being destroyed is released
    // again; registered objects go only while the role has its root to go
    // through; what the root keeps for the session stays. An unsound release
    // is refused through the role.
    bool mayRelease(NetRole& role, bool withSelf) const;
    // Why the role would refuse that release, or null when it would not.
    const char* releaseRefusal(const NetRole& role, bool withSelf) const;
    // Ends an object that its owner ends along with itself (its children,
    // what the owner holds outside the tree, its hit circles): as release
    // does while the role has its root and allows it; without a root, or
    // where the release would be refused, on this peer only, with a log
    // line for the refusal. The owner's memory goes, so nothing stays.
    void releaseWithOwner();
    // Set from the moment the object starts being destroyed until it is gone.
    bool isDying() const { return _dying; }
    // This object or one of its owners (see isOwnedBy) is being destroyed.
    // Collision scans ask it of every circle they pass, and mostly no
    // released object waits anywhere: then only an object in its destructor
    // is going, and the owners need no walk.
    bool isGoing() const { return _objectsTakenOut == 0 ? _dying : hasDyingOwner(); }
    // Its destructor runs: unlike an object waiting in a release queue, it
    // takes nothing new.
    bool isBeingDestroyed() const { return _dying && !_bRetired; }
    // A removal took it out of a parent's list: left there, nothing but the
    // end of its role's session would free it.
    bool wasTakenOut() const { return _bTakenOut; }
    // Marks the object as being destroyed, then deletes it; while the
    // current role executes a message or ticks, the deletion waits for its
    // end (see ReleaseQueue), the object taken out of the game meanwhile.
    void destroy();
    // This object is the pointer-event manager's object under the pointer.
    bool isHovered() const;
    // This object is the pointer-event manager's focused object.
    bool hasFocus() const;
    // The focused object is this object or lies below it.
    bool isFocusWithin() const;
    // This object or one of its ancestors has bBlockInput set.
    bool isInputBlocked() const;
    bool isHeldOutsideTree() const { return heldOutsideTreeBy != nullptr; }
    // The object that holds this one outside the tree, or null.
    const JexBase* holder() const { return heldOutsideTreeBy; }
    // other is this object or one of its ancestors.
    bool isWithin(const JexBase* other) const;
    // other is this object or one of its owners: its parent, or the object
    // that holds it outside the tree, and theirs in turn. Deleting other
    // deletes this object.
    bool isOwnedBy(const JexBase* other) const;
    // Whether child may be linked under this object: not null, not one of
    // its owners (ownership would run in a loop and the objects delete each
    // other twice), not going with something that is being destroyed (moved
    // out, it would outlive what ends it), and this object not in its
    // destructor. Below an object that waits in a release queue, or goes
    // with one that does, a new child simply goes along when it is freed.
    bool canAdopt(const JexBase* child) const;
    // Why the role's game does not let child be linked under this object,
    // or null when it does: ownership never runs in a loop, an object held
    // outside the tree stays out of it, the root decides what its game's
    // containers take, what the root keeps for the session stays where it
    // was first placed, and what a message places stays within the depth
    // bound (see depthRefusal).
    const char* holdRefusal(const NetRole& role, const JexBase* child) const;
    // Why this object may not take owned as its own (a child or a held
    // object) while the role executes a peer's message, or null when it may:
    // the deepest object that owned owns would lie deeper below the top of
    // the tree than PeerBounds::MOST_TREE_DEPTH. The game's own code, outside
    // a message, is not bound.
    const char* depthRefusal(const NetRole& role, const JexBase& owned) const;
    // Levels of ownership from the top of the tree (parents, and the holders
    // of objects held outside the tree) down to this object; past
    // PeerBounds::MOST_TREE_DEPTH the walk stops and says one more.
    int ownerDepth() const;
    BasicLink* ownerOutsideTree() const override { return heldOutsideTreeBy; }
    // The nearest context, starting with this object and going up through
    // its parents; an object outside every context is a fatal error.
    Context* findContext() const;
    // Sends a referrer notification to the holder of every live reference
    // to this object.
    void notifyReferrers();
    // The field table of this object's class and dynamic type, declared on
    // first use.
    const FieldTable& fieldTable();
    // The fields as properties under a container named "<class> (<address>)",
    // for showing and editing them as text.
    std::unique_ptr<PropertyContainer> buildPropertyTree();

    // Tells every live engine object that the window mode changed.
    static void broadcastJEXmodeChange(int oldMode, int newMode);
    // Engine objects alive now, constructed and not yet destroyed.
    static int liveObjects() { return _liveObjects; }

    // The fields lie in an order that leaves no room between them: the
    // account below takes the room that the flags left, so an engine object
    // is no larger for it (and a larger one makes every frame slower).
    int32_t objectUID = -1;
    bool bVisible = true;
    bool bSkipVisibility = false;
    bool bBlockInput = false;

private:
    bool _dying = false;
    // Taken out of the game and waiting in a release queue, its destructor
    // not yet begun.
    bool _bRetired = false;
    bool _bTakenOut = false;

public:
    JexBase* _eventDelegate = nullptr;
    ReferrerList _referrers;
    ObjectListNode _allObjectsNode{this};

protected:
    JexBase* parentObject() const { return static_cast<JexBase*>(_parent); }
    // An object that is being destroyed keeps the levels it had: its parent
    // counted it so, and nothing adopts it any more.
    bool countsOwnedLevels() const override { return !_dying; }

private:
    bool holdsRegisteredObjects() const;
    bool holdsDyingObjects() const;
    // Whether the object is being released by a parent that is being
    // destroyed.
    bool isParentDying() const;
    // The tick and draw walk: dead children are released, detached ones
    // passed over, the rest visited and released at once if the visit killed
    // them. The successor is read first, so a child may release itself while
    // it is visited; it is only looked at again while it is still linked
    // here. A visit may also take later siblings out: what is released while
    // the role ticks waits in its release queue, so the walk goes on from the
    // first later node that is still a child here.
    template <typename Visit>
    void visitChildren(Visit visit) {
        BasicLink* next;
        for (BasicLink* node = _firstChild; node; node = next) {
            next = node->_next;
            if (node->bDead) {
                node->release();
            } else if (!node->bDetached) {
                visit(static_cast<JexBase*>(node));
                const bool bStays =
                    next ? next->_parent == this && next->_prev == node : _lastChild == node;
                if (bStays && node->bDead) node->release();
            }
            while (next && next->_parent != this) next = next->_next;
        }
    }
    // What a release does at once when the deletion waits: the object is
    // marked as dying, leaves its parent's list and every reference to it
    // is cleared, unless it is to be kept until its deletion clears it.
    void takeOutOfGame(bool bClearReferences = true);
    // Reads references until a null one and appends each object read; an
    // object that is already linked somewhere or would become its own
    // ancestor makes the packet fail, and one that the role's game does not
    // let this object hold (holdRefusal) refuses the message.
    void readChildReferences(Packet& packet);
    // Writes the references of the children (only registered ones when
    // registeredOnly is set), ended by a null reference.
    void writeChildReferences(Packet& packet, bool registeredOnly);
    void serializeChildren(Packet& packet, bool registeredOnly);
    void serializeMarker(Packet& packet);
    // Unlinks the object from whatever list holds it, through its parent's
    // removeChild when the parent is an engine object.
    static void unlinkFromParent(JexBase* object);

    bool hasDyingOwner() const;

    // Objects taken out of the game whose deletion still waits.
    static inline int _objectsTakenOut = 0;
    static inline int _liveObjects = 0;
    // The object that holds this one outside the tree and releases it itself
    // (a motion driver, a queue, a member container): no parent may adopt
    // it, or both would delete it, and only the holder, having cleared it,
    // releases it. Only the holder's owning reference or member container
    // sets it, and clears it before the holder goes, so that no holder can
    // leave it out.
    JexBase* heldOutsideTreeBy = nullptr;
    // The account of the role that was current when the object was
    // constructed, or null: every engine object counts there, a member of a
    // larger object as well as the object made with new, since each one
    // ticks and draws.
    HeldCost* _heldBy = nullptr;
    friend class OwningRef;
    friend class MemberContainer;
    friend class ReleaseQueue;
};
