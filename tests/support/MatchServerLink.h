#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <unordered_map>

#include "support/MatchCrowd.h"

// A crowd's endpoints as UDP sockets on loopback addresses of their own
// (127.a.b.c, any of which a socket may bind), talking to a matchmaking
// server program in real time, or in a hurry: each step also moves the
// crowd's clock and the server's on at once.
class MatchServerLink : public MatchLink {
public:
    // Moves the server's clock on by the seconds, and returns once it has;
    // false when the server cannot.
    using ServerSkip = std::function<bool(double)>;

    // step: the seconds a step of the crowd waits; hurry: the seconds each
    // step also skips, the server's clock with the crowd's. A server that
    // cannot skip lets its time pass in real time.
    explicit MatchServerLink(const NetAddress& server, double step = 0.005,
                             ServerSkip serverSkip = ServerSkip(), double hurry = 0.0);
    ~MatchServerLink() override;
    MatchServerLink(const MatchServerLink&) = delete;
    MatchServerLink& operator=(const MatchServerLink&) = delete;

    NetAddress open(uint32_t ip) override;
    void close(const NetAddress& endpoint) override;
    void send(const NetAddress& from, Packet& datagram) override;
    bool receive(const NetAddress& at, Packet& reply) override;
    double now() const override;
    void step() override;
    void skip(double seconds) override;

private:
    static uint64_t keyOf(const NetAddress& address) {
        return uint64_t(address.getIP()) << 16 | address.getPort();
    }

    const NetAddress _server;
    const double _step;
    const ServerSkip _serverSkip;
    double _hurry;
    const std::chrono::steady_clock::time_point _start = std::chrono::steady_clock::now();
    double _skipped = 0.0;
    std::unordered_map<uint64_t, int> _sockets;
};
