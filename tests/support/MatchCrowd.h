#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

// Where a crowd's members send their datagrams and read the replies: the
// matchmaker's rules themselves on a clock of the crowd's own, or a server
// program over loopback sockets in real time.
class MatchLink {
public:
    virtual ~MatchLink() = default;
    // A new endpoint on the address (host order), with a port of its own.
    virtual NetAddress open(uint32_t ip) = 0;
    virtual void close(const NetAddress& endpoint) = 0;
    virtual void send(const NetAddress& from, Packet& datagram) = 0;
    // The next reply that came to the endpoint, ready to read; false when
    // none waits.
    virtual bool receive(const NetAddress& at, Packet& reply) = 0;
    // Seconds since the crowd began.
    virtual double now() const = 0;
    // Lets a step of time pass: the crowd's own clock moves on, or the real
    // one is waited for.
    virtual void step() = 0;
};

class MatchCrowd;

// One sender of a crowd: a player or an attacker.
class CrowdMember {
public:
    virtual ~CrowdMember() = default;
    virtual void tick(MatchCrowd& crowd, double now) = 0;
};

// A player of internet games as the game's session screen plays one: it
// registers (three attempts, 3 s apart), waits for a match with a heartbeat
// each interval, hosts the guest it is matched with (giving up after 5 s)
// or joins its host 3 s after the match (giving up 5 s later), reports its
// game in heartbeats while it has room (a second after each guest comes, 5 s
// after a match it is sent as a running host, and a second after a guest
// leaves), leaves when its session stops, and tries again a second later
// while it has tries left. One that hosts at once runs its game as soon as
// it is registered. A guest may leave its game after a while.
class HonestPlayer : public CrowdMember {
public:
    struct Settings {
        bool bHostsAtOnce = false;
        // The first try and the tries again.
        int tries = 3;
        int maxPlayers = 4;
        // When its first try begins, in crowd seconds.
        double start = 0.0;
        // As a guest, it leaves its game after this many seconds (0: it
        // stays).
        double playSeconds = 0.0;
    };

    HonestPlayer(uint32_t ip, const Settings& settings) : _ip(ip), _settings(settings) {}

    void tick(MatchCrowd& crowd, double now) override;
    // A guest connects to it: true when it hosts a game with room.
    bool acceptGuest(double now);
    void guestLeft(double now);

    uint32_t ip() const { return _ip; }
    bool hostsAtOnce() const { return _settings.bHostsAtOnce; }
    // When it first played with another player; negative while it has not.
    double playingWithOthersFrom() const { return _withOthersFrom; }
    // Seconds from its first registration to its first game with another
    // player.
    double waited() const { return _withOthersFrom - _settings.start; }
    // The error texts the server refused it with, one per refusal.
    const std::vector<std::string>& refusals() const { return _refusals; }

private:
    enum class State { IDLE, REGISTERING, WAITING, HOSTING, JOINING, PLAYING_GUEST, STOPPED, DONE };

    void startTry(MatchCrowd& crowd, double now);
    void readReplies(MatchCrowd& crowd, double now);
    void onReply(MatchCrowd& crowd, Packet& reply, int type, double now);
    void stop(MatchCrowd& crowd, double now);
    void sendHeartbeat(MatchCrowd& crowd, bool bReplyRequested, bool bInGame, double now);
    void beginPlaying(double now);

    const uint32_t _ip;
    const Settings _settings;
    State _state = State::IDLE;
    NetAddress _endpoint;
    int _triesUsed = 0;
    int _attempt = 0;
    double _interval = 30.0;
    // What the state waits for: a timeout, a retry, a heartbeat.
    double _deadline = 0.0;
    double _nextHeartbeat = 0.0;
    // As a host: whether its game runs, and its players, its own among them.
    bool _bServing = false;
    int _players = 0;
    // As a guest: its host.
    NetAddress _peer;
    double _withOthersFrom = -1.0;
    std::vector<std::string> _refusals;
};

// Sends the game's registration again and again from many endpoints, a
// crowd that takes the server's places: each endpoint in turn, at a
// steady rate over all of them.
class RegistrationFlood : public CrowdMember {
public:
    RegistrationFlood(std::vector<uint32_t> ips, int portsPerAddress, double datagramsPerSecond,
                      bool bHostsAtOnce);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const std::vector<uint32_t> _ips;
    const int _portsPerAddress;
    const double _perSecond;
    const bool _bHostsAtOnce;
    std::vector<NetAddress> _endpoints;
    size_t _next = 0;
    double _sentUntil = 0.0;
};

// A host that registers to host at once and then reports a running game of
// one player of four, again each interval, and never lets a guest in.
class LiarHost : public CrowdMember {
public:
    LiarHost(uint32_t ip, double start, double interval);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const uint32_t _ip;
    const double _start;
    const double _interval;
    NetAddress _endpoint;
    double _nextReport = 0.0;
    bool _bRegistered = false;
};

// Registers from a fresh address every period, in turn from each network
// given, and never joins or hosts whom it is matched with.
class Griefer : public CrowdMember {
public:
    Griefer(std::vector<uint32_t> networks, double period, double start);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const std::vector<uint32_t> _networks;
    const double _period;
    double _next;
    uint32_t _count = 0;
};

// A crowd of senders around one matchmaking server, stepped together: the
// honest players and the attackers, what the attackers sent, and how the
// honest players fared.
class MatchCrowd {
public:
    explicit MatchCrowd(MatchLink& link) : _link(link) {}

    // The game's registration as the session sends it (hosting at once, or
    // to be matched).
    static MasterServerMessage::Heartbeat heartbeat(bool bReplyRequested, bool bInGame,
                                                    bool bHostsAtOnce, int playersHere,
                                                    int maxPlayers);

    HonestPlayer& addPlayer(uint32_t ip, const HonestPlayer::Settings& settings);
    void addAttacker(std::unique_ptr<CrowdMember> attacker);

    // Steps every member until the time, in crowd seconds.
    void runUntil(double end);

    MatchLink& link() { return _link; }
    // The datagram members send, rewound to write.
    Packet& datagram();
    void send(const NetAddress& from, Packet& datagram, bool bAttacker);
    // The honest player that now has the endpoint.
    HonestPlayer* playerAt(const NetAddress& endpoint) const;
    void moved(HonestPlayer& player, const NetAddress& from, const NetAddress& to);

    long attackerDatagrams() const { return _attackerDatagrams; }
    long attackerBytes() const { return _attackerBytes; }

    // How the honest players that were not hosting at once fared: "52 of
    // 64 play (median wait 30.1 s, longest 95.0 s), 12 refused: 'Too many
    // players from your address.'".
    std::string honestShare() const;
    int honestPlaying() const;

private:
    MatchLink& _link;
    std::vector<std::unique_ptr<CrowdMember>> _members;
    std::vector<HonestPlayer*> _players;
    std::unordered_map<uint64_t, HonestPlayer*> _playerAt;
    Packet _datagram{Packet::NETWORK, 256};
    long _attackerDatagrams = 0;
    long _attackerBytes = 0;
};
