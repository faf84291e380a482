#pragma once

#include "core/BasicLink.h"
#include "core/JexBase.h"
#include "core/Packet.h"

// A reference from one object (its holder) to another (its target) that
// links itself into the target's referrer list, so that it is cleared when
// the target dies. Whenever it is cleared, by set(nullptr), by the target's
// death or by a packet carrying null, the holder receives a pointer event of
// type REFERENCE_CLEARED whose second parameter is the reference. On the
// network it travels as the target's object UID.
class ObjectRef : public BasicLink {
public:
    explicit ObjectRef(JexBase* holder) : _refOwner(holder) {}
    ~ObjectRef() override;

    void set(JexBase* target);
    // Writing needs a registered or null target; a reference read from a
    // packet is applied with set.
    void serialize(Packet& packet) { serializeAs<JexBase>(packet); }

    JexBase* _target = nullptr;
    JexBase* _refOwner;

protected:
    // Leaves the target's referrer list without telling the holder: for a
    // holder that is going.
    void unlinkQuietly();
    // Reading accepts only targets of class T.
    template <class T>
    void serializeAs(Packet& packet) {
        T* target = static_cast<T*>(_target);
        packet.doObject(target);
        if (packet.isReading()) set(target);
    }

private:
    void notifyOwner();
};

// A reference that gives its target back typed as T.
template <class T>
class ObjectRefTo : public ObjectRef {
public:
    using ObjectRef::ObjectRef;

    T* get() const { return static_cast<T*>(_target); }
    void set(T* target) { ObjectRef::set(target); }
    void serialize(Packet& packet) { serializeAs<T>(packet); }
};
