#include "ObjectRef.h"

#include "PointerEvent.h"

ObjectRef::~ObjectRef() {
    set(nullptr);
}

void ObjectRef::set(JexBase* target) {
    JexBase* old = _target;
    if (old) old->_referrers.unlinkChild(this);
    _target = target;
    if (target) target->_referrers.addLast(this);
    if (!target && old) notifyOwner();
}

// The road of every pointer event: a preview from the root down to the
// holder's parent, the holder itself, then the bubbling pass back up.
void ObjectRef::notifyOwner() {
    if (!_refOwner) return;
    PointerEvent event;
    event.type = PointerEvent::REFERENCE_CLEARED;
    event.target = _refOwner;
    event.param2 = reinterpret_cast<uintptr_t>(this);
    auto* parent = static_cast<JexBase*>(_refOwner->_parent);
    if (parent && parent->previewEvent(event)) return;
    if (!_refOwner->bBlockInput && _refOwner->onEvent(event)) return;
    if (parent) parent->bubbleEvent(event);
}
