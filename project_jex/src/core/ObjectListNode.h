#pragma once

#include "core/BasicLink.h"

class JexBase;

// An object's entry in a list that does not own it (such as the engine's list
// of all live objects). Destroying the node never unlinks or deletes
// anything: whoever owns the list unlinks the node first.
class ObjectListNode : public BasicLink {
public:
    explicit ObjectListNode(JexBase* owner) : owner(owner) {}
    ~ObjectListNode() override;

    JexBase* owner;
};
