#pragma once

#include <cstddef>
#include <vector>

#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

// Where the matchmaker's replies and event lines go: the program sends them
// over its socket and prints the lines; tests and the fuzz target keep them.
class MatchmakerOutput {
public:
    virtual ~MatchmakerOutput() = default;
    virtual void send(const Packet& datagram, const NetAddress& to) = 0;
    // One event, a line without its end.
    virtual void log(const char* line) = 0;
};

// The matchmaking server's rules, without its socket: it takes each datagram
// with its sender and the time, and answers through its output.
//
// - A heartbeat that asks for a reply is answered "registered" with the
//   heartbeat interval (or "error" for another product).
// - Waiting registrants are paired: friends games only with the same game
//   keyword, ordinary games only with ordinary games, and always of the same
//   product; a registrant that asked to ignore ongoing games is never sent to
//   another as a guest. A waiting registrant goes first to a running host
//   with room (one whose in-game heartbeats report fewer players than it
//   takes, counting the guests already sent there that it has not yet
//   reported), else to the earliest other waiting registrant, who is told to
//   host. Both partners get a match naming the other's address as the server
//   sees it.
// - Registrants that leave, or send nothing for the forget time, are
//   forgotten.
// - It keeps at most the capacity of registrants: anyone may send it
//   datagrams, so a newcomer beyond that is refused with an error until
//   others are forgotten.
//
// Times are seconds on a clock that never goes back.
class Matchmaker {
public:
    struct Settings {
        // Seconds between heartbeats, as the registered reply tells them.
        double interval = 30.0;
        // Seconds of silence after which a registrant is forgotten.
        double forget = 90.0;
        // Registrants kept at most.
        int capacity = 4096;
    };

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // Forgets the registrants silent for longer than the forget time.
    void forgetSilent(double now);

    size_t registrantCount() const { return _registrants.size(); }

private:
    using Message = MasterServerMessage;

    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // Registration order, for "the earliest other waiting registrant".
        long order = 0;
        // Waiting for a partner: registered, not matched, not hosting.
        bool bWaiting = true;
        // Its in-game heartbeats say it hosts a running game.
        bool bRunningHost = false;
        // When each guest on its way to it was sent there, oldest first. A
        // guest arrives when the host reports one more player.
        std::vector<double> guestsOnTheWay;
    };

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now);
    void matchWaiting(double now);
    static bool sameGame(const Registrant& a, const Registrant& b);
    Registrant* runningHostFor(const Registrant& guest, double now);
    static void guestsArrived(Registrant& host, int count);
    static int guestsComing(Registrant& host, double now);
    Registrant* earliestPartnerFor(const Registrant& guest);
    void pair(Registrant& host, Registrant& guest);
    Registrant* find(const NetAddress& address);
    bool forget(const NetAddress& address);

    void sendRegistered(const NetAddress& to);
    void sendError(const NetAddress& to, const char* text);
    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner);
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const Settings _settings;
    MatchmakerOutput& _output;
    std::vector<Registrant> _registrants;
    long _nextOrder = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
};
