#pragma once

#include <cstdint>
#include <deque>
#include <map>
#include <queue>
#include <random>
#include <unordered_map>
#include <vector>

#include "core/Packet.h"
#include "support/MatchLink.h"

// The internet between a crowd's addresses and its server: each address
// sends and receives over a link of its own, which delays every datagram by
// half its round trip, give or take its jitter, each way, and drops some.
// The datagrams of one way of one link keep their order, as on a path whose
// delay varies for all its datagrams alike: each arrives at its time or right
// after the one sent before it. An address whose link is perfect (the
// default, and every attacker's unless a case says otherwise) reaches the
// server at once. The draws come from a
// seeded generator, so that a crowd on the matchmaker's own clock plays the
// same way each time. It wraps the link to the server, the matchmaker's rules
// or the program alike.
class InternetLink : public MatchLink {
public:
    struct Conditions {
        // Seconds there and back; each way takes half of it, give or take the
        // jitter, drawn evenly.
        double roundTrip = 0.0;
        double jitter = 0.0;
        // The share of the datagrams lost, each way.
        double loss = 0.0;

        // A link of the round trip, with jitter of a tenth of it each way.
        static Conditions of(double roundTrip, double loss) {
            return {roundTrip, roundTrip / 10.0, loss};
        }
        bool isPerfect() const { return roundTrip <= 0.0 && jitter <= 0.0 && loss <= 0.0; }
    };

    InternetLink(MatchLink& server, uint32_t seed);
    InternetLink(const InternetLink&) = delete;
    InternetLink& operator=(const InternetLink&) = delete;

    // The link of every endpoint of the address, from now on.
    void setConditions(uint32_t ip, const Conditions& conditions);
    // How long a datagram from one address to another takes, across both
    // their links; negative when it is lost on either.
    double peerTrip(uint32_t from, uint32_t to);

    NetAddress open(uint32_t ip) override;
    // A datagram of the endpoint on its way still arrives: the endpoint
    // closes at the server's side once none is.
    void close(const NetAddress& endpoint) override;
    void send(const NetAddress& from, Packet& datagram) override;
    void sendOnce(uint32_t ip, Packet& datagram) override;
    bool receive(const NetAddress& at, Packet& reply) override;
    double now() const override { return _server.now(); }
    void step() override;
    // The datagrams due meanwhile arrive in order, each at its time.
    void skip(double seconds) override;

private:
    struct InFlight {
        double due;
        long order;
        NetAddress endpoint;
        std::vector<uint8_t> bytes;
    };
    struct LaterFirst {
        bool operator()(const InFlight& a, const InFlight& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };
    using Flights = std::priority_queue<InFlight, std::vector<InFlight>, LaterFirst>;
    // An endpoint behind a link that is not perfect.
    struct Endpoint {
        NetAddress address;
        Conditions conditions;
        std::deque<std::vector<uint8_t>> arrived;
        // Its datagrams on their way to the server.
        int sending = 0;
        bool bClosed = false;
        // When the last datagram each way arrives.
        double lastToServer = 0.0;
        double lastFromServer = 0.0;
    };

    static uint64_t keyOf(const NetAddress& address) {
        return uint64_t(address.getIP()) << 16 | address.getPort();
    }
    const Conditions& conditionsOf(uint32_t ip) const;
    // Whether a datagram over the link is lost; else how long it takes.
    bool isLost(const Conditions& link);
    double oneWay(const Conditions& link);
    // Takes the server's replies to the endpoints behind links onto their
    // way.
    void collectReplies();
    // What is due by now arrives: at the server, or at its endpoint.
    void deliverDue();
    void forward(const InFlight& flight);
    double nextDue() const;

    MatchLink& _server;
    std::mt19937 _random;
    std::unordered_map<uint32_t, Conditions> _conditions;
    // In order, so that the draws for their replies come in one order.
    std::map<uint64_t, Endpoint> _endpoints;
    Flights _toServer;
    Flights _toEndpoints;
    long _order = 0;
    // The server's replies counted by the last collection.
    long _repliesCollected = -1;
    Packet _datagram{Packet::NETWORK, 2048};
};
