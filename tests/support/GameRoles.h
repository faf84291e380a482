#pragma once

#include <cstdint>

#include "campaign/MyRootObject.h"
#include "cutscenes/OverlayStack.h"
#include "gfx/Context.h"
#include "net/NetAddress.h"
#include "net/NetConnection.h"
#include "net/NetHost.h"
#include "net/NetRole.h"

// The set-up that the game's roles in one process share in the tests, the
// benchmarks and the fuzz targets: connections on the loopback address and
// frames that play the game rather than its story scenes. It uses no test
// framework, so that the fuzz targets can include it.
struct GameRoles {
    // A connection of the role's own on the loopback address.
    static void attach(NetRole& role) {
        role.connection = new NetConnection(NetAddress(NetAddress::LOOPBACK, 0));
        role.bOwnsConnection = true;
    }

    // Where a peer on this machine reaches the host: its connection's
    // address, on loopback when the host listens on every address.
    static NetAddress addressOf(const NetHost& host) {
        NetAddress address = host.connection->address;
        if (address.getIP() == 0) address.setIP(NetAddress::LOOPBACK);
        return address;
    }

    static MyRootObject* rootOf(const NetRole& role) {
        return dynamic_cast<MyRootObject*>(role.root);
    }

    // Whether every client has joined the server and sees every player.
    template <class Clients>
    static bool allJoined(const NetHost& server, const Clients& clients) {
        const int count = static_cast<int>(clients.size());
        if (server.getNodeCount() != count) return false;
        for (const auto& client : clients) {
            if (client->bFirstPacketPending || !rootOf(*client) ||
                rootOf(*client)->countPlayers() != count) {
                return false;
            }
        }
        return true;
    }

    // Story scenes end at once, so that the game goes on.
    static void finishStoryScenes(const NetRole& role) {
        MyRootObject* root = rootOf(role);
        auto* stack = root ? dynamic_cast<OverlayStack*>(root->contextOverlay.get()) : nullptr;
        if (!stack) return;
        for (BasicLink* scene = stack->_scenes._firstChild; scene; scene = scene->_next)
            static_cast<Context*>(scene)->bFinished = true;
    }
};
