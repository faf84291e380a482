#pragma once

#include "core/ErrorManager.h"
#include "core/ObjectRef.h"

// The one way an engine object owns another outside the object tree (a
// motion driver, a queue, a weapon, a box of carried items): the holder keeps
// the object through this reference, which marks the object with its holder
// for as long as it holds it. Through that mark the ownership checks
// (JexBase::isOwnedBy, holdRefusal, mayRelease) see every holder, so nothing
// adopts a held object, nothing but its holder releases it, and no object is
// linked under an object that it owns. What is held is released when the
// reference is given another object or cleared, and when its holder goes.
//
// A held object has no parent and no other holder, is not being destroyed
// and does not own the holder. An object that breaks this is refused: through
// the current role while it executes a message (the message is dropped);
// from the program's own code it is a fatal error.
class OwningRef : public ObjectRef {
public:
    explicit OwningRef(JexBase* holder) : ObjectRef(holder) {}
    // Releases what is held, without telling the holder, which is going.
    ~OwningRef() override;

    JexBase* get() const { return _target; }
    // The mark would be passed by.
    void set(JexBase*) = delete;
    void serialize(Packet&) = delete;

    // Takes target into the holder's keeping and releases what was held
    // before; null releases what is held. False when target was refused.
    bool hold(JexBase* target);
    // Releases the held object: on every peer while the role has its root,
    // without one on this peer only, as everything below a dying object goes.
    void releaseHeld();
    // Why target may not be held here, or null when it may.
    const char* holdRefusal(const JexBase* target) const;
    // Writing, the held object's UID. Reading, the object held already, or
    // while nothing is held a first one that fits and may be held: a packet
    // that names anything else fails, and what is held stays.
    void serializeHeld(Packet& packet, bool (*fits)(const JexBase&));

    // A bare container: an object of the engine object's own class.
    static bool isBareContainer(const JexBase& object);

private:
    void take(JexBase* target);
    JexBase* letGo();
};

// An owning reference that gives its target back typed as T, and reads from a
// packet only objects of class T.
template <class T>
class OwningRefTo : public OwningRef {
public:
    using OwningRef::OwningRef;

    T* get() const { return static_cast<T*>(_target); }
    // Only the holder ends what it holds: the object stays for as long as
    // the holder holds it, and the holder uses it as its own.
    operator T*() const { return get(); }
    // Using a reference that holds nothing is a fault.
    T* operator->() const {
        JEX_ASSERT_TEXT(_target != nullptr, "An owning reference that holds nothing was used.");
        return get();
    }
    bool hold(T* target) { return OwningRef::hold(target); }
    void serialize(Packet& packet) { serializeHeld(packet, &isOfClass); }

private:
    static bool isOfClass(const JexBase& object) {
        return object.getClass()->isKindOf(&T::classInfo);
    }
};
