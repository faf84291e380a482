#pragma once

#include "net/NetAddress.h"
#include "net/NetRole.h"

// The client side of a game: a role with one node, the server's, whose
// object space mirrors the server's. It asks for admission once a second
// until the server accepts (never while it plays a recording back), lets
// every replicated object know once the first message (the server's full
// state) has been applied, turns a lost server into a quit reason and ends
// the game on Ctrl+Alt+X, and a playback on Escape too.
class Client : public NetRole {
public:
    Client(const UString& applicationId, double version, const UString& playerName, int gameType);
    ~Client() override;

    // Where to connect; the first request goes out at the next tick.
    void start(NetAddress address);
    // The role's frame, then the connection request and the emergency key;
    // the request runs on the given clock.
    void tick(double time, double timeStep) override;
    // The server has accepted: no more connection requests.
    void onConnect(Node* node) override;
    void onNodeDisconnected(Node* node) override;
    bool processPacket(Packet& message) override;

    NetAddress serverAddress;
    double nextConnectTime = 0.0;
    bool bFirstPacketPending = true;

private:
    void requestConnection(double time);
    void checkExitKeys();
};
