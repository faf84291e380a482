#pragma once

class NetAddress;
class Packet;

// Picks out the datagrams that the matchmaking server sends to a running
// game's socket: they go to the session screen, not to the game protocol.
// The server is known by its address in the settings, IPv4 address and port
// both; a datagram from the same address but another port is a game
// datagram.
class MasterServerRoute {
public:
    // True when the datagram came from the matchmaking server: it has then
    // been handed to the session screen, or dropped when none runs.
    static bool divert(Packet& datagram);
    // The matchmaking server's address from the settings record.
    static NetAddress masterServerAddress();
};
