#pragma once

#include <cstdint>

#include "core/JexBase.h"

class Node;

// The root of one role's replicated object tree, object 1 on every peer. It
// carries the session's two global replicated operations, seeding the shared
// random generator and deleting a registered object, and the hooks through
// which the server role tells the game that the session starts and that
// players come and go. The game derives its own root from it.
class RootObject : public JexBase {
    JEX_DECLARE_CLASS()

public:
    // JexBase's fields, then the current role's next object UID, so that
    // a client continues the server's numbering.
    void declareFields(FieldTable& table) override;
    // Called once by the server role right after registering the root.
    virtual void start() {}
    // After the new peer has received the full state.
    virtual void server_playerConnected(Node* node) {}
    virtual void server_playerDisconnected(Node* node) {}

    void netSetSeed(uint32_t seed);
    // The only sound way to end a registered object: it is unregistered and
    // deleted on every peer. Null does nothing; a deletion that
    // JexBase::mayRelease refuses is neither sent nor run.
    void netDeleteObject(JexBase* object);
    virtual void local_setSeed(uint32_t seed);
    virtual void local_deleteObject(JexBase* object);
    // Whether the game lets child be linked under parent, as a peer's call or
    // state may ask; the engine's root takes anything.
    virtual bool mayHold(const JexBase& parent, const JexBase& child) const { return true; }
    // Whether releasing the subtree (with its top object, or only what lies
    // below it) would take an object that the game holds by plain pointer
    // for the whole session: one that the subtree owns, as its child or
    // through what it holds outside the tree. The engine's root holds none.
    virtual bool keepsWithin(const JexBase& subtree, bool withSelf) const { return false; }
    // The parent under which the game places such an object once, for the
    // whole session, or null for any other object.
    virtual const JexBase* fixedPlaceOf(const JexBase& object) const { return nullptr; }
};
