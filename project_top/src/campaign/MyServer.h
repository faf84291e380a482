#pragma once

#include "net/Server.h"

// The game's server role: it supplies the session's root object, tells the
// session screen when players come and go so that the matchmaking server
// hears of it early, invites more players in internet games when one leaves,
// and draws its own copy of the game only as a debugging aid.
class MyServer : public Server {
public:
    MyServer(const UString& applicationId, double version, const UString& playerName, int gameType,
             int maxNodes);

    // Only with the debug lock open and F3 up: the server's copy of the game
    // and its network overlay.
    void draw() override;
    void onConnect(Node* node) override;
    void onNodeDisconnected(Node* node) override;
    void onRefused(UString reason) override;
    // The matchmaking server's datagrams go to the session screen.
    void serviceInPacket(Packet* datagram) override;
    RootObject* createRoot() override;
};
