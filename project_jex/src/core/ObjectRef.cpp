/*
 * Moves a reference between the referrer lists of its targets and tells the holder when it ends up
 * empty.
 */
#include "core/ObjectRef.h"

#include "input/PointerEvent.h"
#include "input/PointerEventManager.h"

ObjectRef::~ObjectRef() {
    set(nullptr);
}

void ObjectRef::set(JexBase* target) {
    JexBase* old = _target;
    // The link must leave the old list before it joins another. Replacing one target by another
    // notifies nobody.
    if (old) old->_referrers.unlinkChild(this);
    _target = target;
    if (target) target->_referrers.addLast(this);
    if (!target && old) notifyOwner();
}

void ObjectRef::unlinkQuietly() {
    if (_target) _target->_referrers.unlinkChild(this);
    _target = nullptr;
}

void ObjectRef::notifyOwner() {
    PointerEvent event;
    event.type = PointerEvent::REFERENCE_CLEARED;
    event.param2 = reinterpret_cast<uintptr_t>(this);
    PointerEventManager::dispatchThroughEngine(event, _refOwner);
}
