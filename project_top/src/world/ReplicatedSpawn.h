#pragma once

#include "core/JexBase.h"
#include "net/JexNetwork.h"
#include "net/NetRole.h"

// The creation sequence of a replicated object, which every peer runs in the
// same order so that the object gets the same UID everywhere and its calls
// reach the wire in the same order:
//
//     auto* egg = ReplicatedSpawn::make<Egg>();        // registered: next UID
//     egg->launch(x, y, z, heading, speed, ...);       // construct calls
//     ReplicatedSpawn::place(egg, enemyShotLayer);     // hooks, then parent
//
// An object whose parent comes later (or that is held outside the tree) is
// announced instead of placed.
class ReplicatedSpawn {
public:
    // A new object of the class, registered with the current role under the
    // next UID; its construct or configuring calls come next.
    template <class T>
    static T* make() {
        auto* object = new T;
        JexNetwork::currentRole()->registerObject(object, 0);
        return object;
    }

    // Registers an object its caller made (of a class chosen at run time, or
    // with fields set before it is registered) under the next UID.
    template <class T>
    static T* registerMade(T* object) {
        JexNetwork::currentRole()->registerObject(object, 0);
        return object;
    }

    // The post-replicate and post-create calls, after the construct calls.
    template <class T>
    static T* announce(T* object) {
        object->netCallPostReplicate();
        object->netCallPostCreate();
        return object;
    }

    // Announces the object and adds it to the parent's children.
    template <class T>
    static T* place(T* object, JexBase* parent) {
        announce(object);
        parent->netAddChild(object);
        return object;
    }
};
