/*
 * Nulls the inherited links before the base destructor runs, so that it finds none to follow.
 */
#include "core/ObjectListNode.h"

ObjectListNode::~ObjectListNode() {
    _firstChild = nullptr;
    _lastChild = nullptr;
    _parent = nullptr;
}
