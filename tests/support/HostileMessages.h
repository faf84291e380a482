#pragma once

// Messages of a hostile server to a client of a running LAN game, written
// with the engine's own encoders, so that they name today's classes and the
// objects the client holds. Each once stopped a client that executed it; a
// client refuses each with a log line.
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "campaign/GameController.h"
#include "campaign/MyRootObject.h"
#include "core/Packet.h"
#include "core/RuntimeClassManager.h"
#include "enemies/Enemy.h"
#include "net/NetRole.h"
#include "players/PlayerObject.h"
#include "support/CallHashes.h"
#include "world/AnimatorSequence.h"

namespace hostile {

// The registered hash of a call a hostile server sends, beside those of
// CallHashes.h.
constexpr uint32_t kSetOwner = 0x00329c6bu;

// Frames of a joined LAN game before the message, the first state of the
// game's fuzz targets (the prologue's boss flies), and the frames recorded
// after it.
constexpr int kFramesBefore = 400;
constexpr int kFramesAfter = 100;

// What the client holds when the message arrives.
struct ClientView {
    MyRootObject* root;
    PlayerObject* ship;
    Enemy* enemy;
};

// The role's copy of an enemy that carries its motion and its items outside
// the tree, once the campaign has sent one.
inline Enemy* findEnemy(const NetRole& role) {
    for (const auto& entry : role.objectMap) {
        auto* enemy = dynamic_cast<Enemy*>(entry.second);
        if (enemy && enemy->_motion.get() && enemy->_carriedItems.get() && enemy->_parent)
            return enemy;
    }
    return nullptr;
}

inline PlayerObject* findShip(const NetRole& role) {
    for (const auto& entry : role.objectMap) {
        if (auto* ship = dynamic_cast<PlayerObject*>(entry.second)) return ship;
    }
    return nullptr;
}

inline ClientView viewOf(const NetRole& role) {
    return {dynamic_cast<MyRootObject*>(role.root), findShip(role), findEnemy(role)};
}

// The group that the enemy flies in.
inline JexBase* groupOf(const Enemy& enemy) {
    return static_cast<JexBase*>(enemy._parent);
}

// The refusal of an adoption that would make ownership run in a loop.
constexpr const char* kOwnershipLoop =
    "WARNING: refused adopting an object that owns the new parent.";

inline void putCode(Packet& message, NetRole::Command code) {
    uint8_t bits = code;
    message.doBits(bits, 2);
}

inline void putCall(Packet& message, uint32_t hash) {
    putCode(message, NetRole::RPCCALL);
    RuntimeClass* callClass = RuntimeClassManager::getInstance()->findByHash(hash);
    message.doClassID(callClass);
}

inline void putObject(Packet& message, JexBase* object) {
    message.doPointer2(object);
}

// A message kept as a seed of the fuzz targets that play a hostile peer, and
// the first four as recordings of a client that the program plays back.
struct Recording {
    const char* name;
    std::function<void(Packet&, const ClientView&)> write;
    // The client's log line that shows the message refused.
    const char* refusal;
    // Whether the recording is kept for the program's end-to-end playback.
    bool bEndToEnd = true;
};

inline const std::vector<Recording>& recordings() {
    static const std::vector<Recording> all = {
        // The ship's player taken: the client's ship would tick without one.
        {"setowner-null",
         [](Packet& m, const ClientView& v) {
             putCall(m, kSetOwner);
             putObject(m, v.ship);
             putObject(m, nullptr);
         },
         "WARNING: refused taking the owner of an object that needs one."},
        // The enemy's motion, which the enemy holds and deletes, adopted by
        // the root.
        {"addchild-motion",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, v.root);
             putObject(m, v.enemy->_motion);
         },
         "WARNING: refused adopting an object that its owner holds outside the tree."},
        // The live root's state sent again, cut short after its UID: read
        // into the root, it would lose the controller.
        {"root-copy",
         [](Packet& m, const ClientView&) {
             putCode(m, NetRole::COPYOBJ);
             uint32_t uid = 1;
             m.doUInt(uid);
         },
         "WARNING: refused a state copy of object 1, which has its state."},
        // The controller's state sent again, cut short: read into it, it
        // would lose the layers that the boss's attacks fill.
        {"controller-copy",
         [](Packet& m, const ClientView& v) {
             putCode(m, NetRole::COPYOBJ);
             uint32_t uid = static_cast<uint32_t>(v.root->gameController->objectUID);
             m.doUInt(uid);
         },
         "WARNING: refused a state copy of object 50, which has its state."},
        // The enemy's motion deleted under the enemy that holds it.
        {"delete-held-motion",
         [](Packet& m, const ClientView& v) {
             putCall(m, kDeleteObject);
             putObject(m, v.root);
             putObject(m, v.enemy->_motion);
         },
         "WARNING: refused releasing an object that its owner holds outside the tree.", false},
        // The controller moved into the enemy's carried items.
        {"move-controller",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, v.enemy->_carriedItems.get());
             putObject(m, v.root->gameController);
         },
         "WARNING: refused moving an object that the game holds for the whole session.", false},
        // The root's children released, the controller and the player list
        // with them.
        {"release-root-children",
         [](Packet& m, const ClientView& v) {
             putCall(m, kReleaseChildren);
             putObject(m, v.root);
         },
         "WARNING: refused releasing an object that the game holds for the whole session.", false},
        // The player list's state sent again, its child list adopting the
        // enemy's carried items, which the HUD would read as a player.
        {"playerlist-copy",
         [](Packet& m, const ClientView& v) {
             putCode(m, NetRole::COPYOBJ);
             uint32_t uid = static_cast<uint32_t>(v.root->playerInfoList->objectUID);
             m.doUInt(uid);
             bool hasChildren = true;
             m.doBool(hasChildren);
             putObject(m, v.enemy->_carriedItems.get());
             putObject(m, nullptr);
         },
         "WARNING: refused a state copy of object 49, which has its state.", false},
        // The enemy's carried items, which the enemy holds, adopting the
        // enemy's group: ownership would run in a loop, and the items and the
        // group would delete each other at the end of the session.
        {"addchild-items-adopts-group",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, v.enemy->_carriedItems.get());
             putObject(m, groupOf(*v.enemy));
         },
         kOwnershipLoop, false},
        // The carried items adopting the enemy that holds them.
        {"addchild-items-adopts-enemy",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, v.enemy->_carriedItems.get());
             putObject(m, v.enemy);
         },
         kOwnershipLoop, false},
        // The enemy's motion adopting the enemy's group.
        {"addchild-motion-adopts-group",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, v.enemy->_motion);
             putObject(m, groupOf(*v.enemy));
         },
         kOwnershipLoop, false},
        // One of the enemy's hit circles, which the enemy keeps in a member
        // container, adopting the enemy's group.
        {"addchild-circle-adopts-group",
         [](Packet& m, const ClientView& v) {
             putCall(m, kAddChild);
             putObject(m, static_cast<JexBase*>(v.enemy->_hitCircles._firstChild));
             putObject(m, groupOf(*v.enemy));
         },
         kOwnershipLoop, false},
    };
    return all;
}

// The writer of the recording of that name.
inline const std::function<void(Packet&, const ClientView&)>& writerOf(const std::string& name) {
    for (const Recording& recording : recordings()) {
        if (name == recording.name) return recording.write;
    }
    throw std::invalid_argument("no hostile recording " + name);
}

}  // namespace hostile
