#include "core/BasicLink.h"

#include "core/CosmeticRandom.h"

JEX_REGISTER_CLASS_BY_NAME(BasicLink, "BasicLink", BasicLink, Creation::NONE);

BasicLink::~BasicLink() {
    if (_parent) _parent->unlinkChild(this);
    deleteChildren();
}

void BasicLink::release() {
    delete this;
}

void BasicLink::raiseLevelsOver(const BasicLink& owned) {
    int levels = owned._levelsBelow + 1;
    for (BasicLink* node = this; node && node->_levelsBelow < levels; ++levels) {
        node->_levelsBelow = levels;
        node = node->_parent ? node->_parent : node->ownerOutsideTree();
    }
}

void BasicLink::addLast(BasicLink* child) {
    raiseLevelsOver(*child);
    child->_parent = this;
    child->_next = nullptr;
    child->_prev = _lastChild;
    if (_lastChild) {
        _lastChild->_next = child;
    } else {
        _firstChild = child;
    }
    _lastChild = child;
}

void BasicLink::addFirst(BasicLink* child) {
    raiseLevelsOver(*child);
    child->_parent = this;
    child->_prev = nullptr;
    child->_next = _firstChild;
    if (_firstChild) {
        _firstChild->_prev = child;
    } else {
        _lastChild = child;
    }
    _firstChild = child;
}

void BasicLink::insertAfter(BasicLink* child, BasicLink* sibling) {
    if (sibling == _lastChild) {
        addLast(child);
        return;
    }
    raiseLevelsOver(*child);
    child->_parent = this;
    child->_prev = sibling;
    child->_next = sibling->_next;
    sibling->_next->_prev = child;
    sibling->_next = child;
}

void BasicLink::insertBefore(BasicLink* child, BasicLink* sibling) {
    if (sibling == _firstChild) {
        addFirst(child);
    } else {
        insertAfter(child, sibling->_prev);
    }
}

void BasicLink::unlinkChild(BasicLink* child) {
    if (child->_prev) {
        child->_prev->_next = child->_next;
    } else {
        _firstChild = child->_next;
    }
    if (child->_next) {
        child->_next->_prev = child->_prev;
    } else {
        _lastChild = child->_prev;
    }
    child->_parent = nullptr;
}

int BasicLink::countChildren() const {
    int count = 0;
    for (const BasicLink* c = _firstChild; c; c = c->_next) ++count;
    return count;
}

BasicLink* BasicLink::childAt(int n) const {
    BasicLink* c = _firstChild;
    for (int i = 0; i < n && c; ++i) c = c->_next;
    return c;
}

BasicLink* BasicLink::randomChild() const {
    if (!_firstChild || _firstChild == _lastChild) return _firstChild;
    return childAt(cosmeticPick(countChildren()));
}

void BasicLink::deleteChildren() {
    while (BasicLink* child = _lastChild) {
        unlinkChild(child);
        delete child;
    }
}

void BasicLink::setChildrenDetached(bool value) {
    for (BasicLink* c = _firstChild; c; c = c->_next) {
        if (!c->bDead) c->bDetached = value;
    }
}
