#pragma once

#include "net/NetRole.h"

class RootObject;

// The deciding side of a game: a role whose object space is the master copy
// that every client mirrors. It admits up to maxNodes clients, greets each
// with the full state of the object space before the root object hears of
// the new player, reports departed clients to the root object and starts the
// object space from the root object that the game supplies.
class Server : public NetRole {
public:
    // Draws hostUID from the process-wide generator.
    Server(const UString& applicationId, double version, const UString& playerName, int gameType,
           int maxNodes);
    ~Server() override;

    // Without a state: registers createRoot's object as object 1 and starts
    // it. With a state (as buildStateSnapshot makes one): builds the object
    // space from it, with this server current meanwhile.
    void startSession(Packet* state = nullptr);
    // The whole object space, ready to read; the caller owns the packet.
    Packet* buildStateSnapshot(int flags);

    void onConnect(Node* node) override;
    void onNodeDisconnected(Node* node) override;

    // The game's root object, new and unregistered.
    virtual RootObject* createRoot() = 0;

    static constexpr int SNAPSHOT_CAPACITY = 1048576;

private:
    static uint32_t drawHostUID();
    RootObject* rootObject() const;
};
