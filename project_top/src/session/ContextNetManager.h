#pragma once

#include "gfx/Context.h"
#include "net/NetAddress.h"

class MessageLog;
class Packet;

// The screen of a running game session. While it exists the global object
// names it as the session screen, so that the game's roles can reach it: they
// hand it the matchmaking server's datagrams that arrive at the game's
// socket, ask it for an early heartbeat when players come and go, and report
// refusals in its status log.
class ContextNetManager : public Context {
public:
    // The matchmaking server's reply that tells a host whom to expect.
    static constexpr int MATCH_REPLY = 3;

    // Becomes the global object's session screen, with an empty status log.
    ContextNetManager();
    // Stops being the session screen.
    ~ContextNetManager() override;

    // The session screen now running, or null.
    static ContextNetManager* current();

    // A whole datagram from the matchmaking server, unread. A match names
    // the next player to expect; other replies mean nothing during a game.
    // A datagram that does not read cleanly, or a match that names an
    // address nobody can have, is dropped with one log line.
    void onInGameMasterServerPacket(Packet& datagram);
    // The next heartbeat goes out one second from now.
    void requestHeartbeatSoon();

    // A child of the screen.
    MessageLog* _statusLog;
    // Engine clock time of the next heartbeat to the matchmaking server.
    double _nextHeartbeatTime = 0.0;
    // The player that the matchmaking server last told this host to expect.
    NetAddress _peerAddress;

private:
    static bool isPeerAddress(const NetAddress& address);
};
