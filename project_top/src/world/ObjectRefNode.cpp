#include "world/ObjectRefNode.h"

#include "world/GameObject.h"
#include "world/HitCircle.h"

ObjectRefNode::ObjectRefNode(HitCircle* circle) {
    _ref.set(circle);
}

HitCircle* ObjectRefNode::liveTarget() const {
    if (isSkipped()) return nullptr;
    HitCircle* circle = _ref.get();
    // A circle whose holder was released in this message or tick waits with
    // it to be freed: it is out of the game already.
    if (!circle || !circle->_bActive || circle->isGoing()) return nullptr;
    const GameObject* holder = circle->holder();
    if (holder && holder->_bDormant) return nullptr;
    return circle;
}
