#include "world/ObjectRefNode.h"

#include "world/GameObject.h"
#include "world/HitCircle.h"

ObjectRefNode::ObjectRefNode(HitCircle* circle) {
    _ref.set(circle);
}

HitCircle* ObjectRefNode::liveTarget() const {
    if (isSkipped()) return nullptr;
    HitCircle* circle = _ref.get();
    if (!circle || !circle->_bActive) return nullptr;
    const GameObject* holder = circle->holder();
    if (holder && holder->_bDormant) return nullptr;
    return circle;
}
