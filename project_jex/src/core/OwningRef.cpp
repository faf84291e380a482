/*
 * Keeps the holder's count, the mark on the held object and the reference itself in step. A new
 * target is checked first, then the old one is released, then the new one is taken and marked; a
 * refused target changes nothing. Packets take the same checks but fail the read instead of
 * calling refuse.
 */
#include "core/OwningRef.h"

#include "core/ErrorManager.h"
#include "core/RootObject.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

namespace {

// A refusal from a message drops the message; from local code it is a fault.
void refuse(const char* why) {
    if (NetRole* role = JexNetwork::currentRole()) {
        role->refuseCall(why);
    } else {
        JEX_ERROR(formatString("Refused %s.", why));
    }
}

}  // namespace

OwningRef::~OwningRef() {
    if (JexBase* held = _target) {
        _refOwner->uncountOwned(*held);
        held->heldOutsideTreeBy = nullptr;
        // Empties the reference, so that the base destructor's set(nullptr) has no target left and
        // sends no event.
        unlinkQuietly();
        held->releaseWithOwner();
    }
}

bool OwningRef::hold(JexBase* target) {
    if (target == _target) return true;
    if (const char* why = holdRefusal(target)) {
        refuse(why);
        return false;
    }
    releaseHeld();
    take(target);
    return true;
}

void OwningRef::releaseHeld() {
    if (JexBase* held = letGo()) held->releaseWithOwner();
}

const char* OwningRef::holdRefusal(const JexBase* target) const {
    if (!target || target == _target) return nullptr;
    if (target->isGoing() || _refOwner->isBeingDestroyed())
        return "holding an object that is being destroyed";
    if (target->_parent) return "holding an object that has a parent";
    if (target->isHeldOutsideTree()) return "holding an object that another object holds";
    if (_refOwner->isOwnedBy(target)) return "holding an object that owns its holder";
    const NetRole* role = JexNetwork::currentRole();
    const RootObject* root = role ? role->liveRoot() : nullptr;
    if (root && root->keepsWithin(*target, true))
        return "holding an object that the game holds for the whole session";
    return role ? _refOwner->depthRefusal(*role, *target) : nullptr;
}

void OwningRef::serializeHeld(Packet& packet, bool (*fits)(const JexBase&)) {
    JexBase* read = _target;
    packet.doObject(read);
    if (packet.isWriting() || packet.failed() || read == _target) return;
    // Here read differs from _target, so when nothing is held read cannot be null and fits may
    // dereference it. A null sent while something is held fails at the first test.
    if (_target || !fits(*read) || holdRefusal(read)) {
        packet.setReadError();
        return;
    }
    take(read);
}

bool OwningRef::isBareContainer(const JexBase& object) {
    return object.getClass() == &JexBase::classInfo;
}

void OwningRef::take(JexBase* target) {
    ObjectRef::set(target);
    if (!target) return;
    target->heldOutsideTreeBy = _refOwner;
    _refOwner->countOwned(*target);
}

JexBase* OwningRef::letGo() {
    JexBase* held = _target;
    if (!held) return nullptr;
    _refOwner->uncountOwned(*held);
    // Count and mark go before set(nullptr), whose event reaches the holder: by then the object is
    // no longer marked as held.
    held->heldOutsideTreeBy = nullptr;
    ObjectRef::set(nullptr);
    return held;
}
