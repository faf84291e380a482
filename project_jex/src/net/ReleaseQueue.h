#pragma once

#include <vector>

class JexBase;
class NetRole;

// Where the objects that a role releases wait while code may still use them.
// A message's call bodies and the frame's tick run on raw objects: a body
// may release its own target, an argument or a neighbour (a boss's death
// clears every enemy shot, the shot that killed it among them) and then go
// on. While the role executes a message or ticks its tree, a released object
// is therefore only taken out of the game at once: it is unregistered
// (already, by whoever released it), unlinked so that it neither ticks nor
// draws, marked as dying, and every reference to it is cleared. Its memory,
// its own children and what it holds stay until the outermost message or
// tick ends; then it is deleted as it would have been at once, with the
// role's execution flags of the moment it was released, so that what its
// destructor releases replicates as it would have then.
//
// So a call body that ends its own target, an argument or a neighbour
// finishes on live memory, and code that goes on after something it may have
// killed asks isDying() (or isGoing(), which also sees a dying owner). A
// going object stays in the subtree that ends it (removeChild leaves it
// there), a part given to a released object goes along with it, and one
// given to an object in its destructor goes at once. A registered object
// that a removal left outside the tree and nothing adopted again is freed
// with the session at the latest, as is what a message spawned and nothing
// adopted. A released object travels as null, and a call on it runs only
// where it was made: its peers deleted it already.
class ReleaseQueue {
public:
    // Opens a stretch in which releases wait; the outermost one frees them
    // when it closes.
    class Scope {
    public:
        explicit Scope(ReleaseQueue& queue);
        ~Scope();
        Scope(const Scope&) = delete;
        Scope& operator=(const Scope&) = delete;

    private:
        ReleaseQueue& _queue;
    };

    explicit ReleaseQueue(NetRole& role);
    ~ReleaseQueue();
    ReleaseQueue(const ReleaseQueue&) = delete;
    ReleaseQueue& operator=(const ReleaseQueue&) = delete;

    // Whether an object destroyed now has to wait.
    bool defers() const { return _depth > 0 && !_bFreeing; }
    // Takes the dying object out of the game and keeps it for freeAll.
    void retire(JexBase& object);
    // As retire, for an object that the role had no UID for: what holds it
    // or points at it already goes on doing so until freeAll deletes it, so
    // that the code that made it, which may have put it in its keeping
    // first, runs on with it.
    void retireMade(JexBase& object);
    // Deletes what waits, oldest first, and whatever those deletions release.
    void freeAll();
    bool isEmpty() const { return _retired.empty(); }

private:
    struct Retired {
        JexBase* object;
        bool bExecutesOnServer;
        bool bExecutesOnClient;
    };

    NetRole& _role;
    int _depth = 0;
    bool _bFreeing = false;
    std::vector<Retired> _retired;
};
