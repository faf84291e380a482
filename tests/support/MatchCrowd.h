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
    // Moves the crowd's clock and the server's on by the seconds at once,
    // while nobody sends: an hour of silence plays in a moment.
    virtual void skip(double seconds) = 0;
};

class MatchCrowd;

// One sender of a crowd: a player or an attacker.
class CrowdMember {
public:
    virtual ~CrowdMember() = default;
    virtual void tick(MatchCrowd& crowd, double now) = 0;
};

// The kinds of datagram a player's session sends or reads, so that a case
// can lose the first of one kind.
enum class SessionDatagram {
    NONE,
    REGISTRATION,
    REGISTERED,
    LOBBY_HEARTBEAT,
    // The match read while waiting, as host or as guest.
    MATCH,
    IN_GAME_HEARTBEAT,
    // A match read by a running host.
    IN_GAME_MATCH,
    LEAVE,
};

// A player of internet games as the game's session screen plays one, with
// the session's own timings: it registers (three attempts, 3 s apart), waits
// for a match with a heartbeat each interval the server gave, and presses
// "Start anyway" when told to. Told to host, its server takes the game's
// most players, its own client among them, and it gives up when its guest
// has not come within 5 s; told to join, it tries its host 3 s after the
// match, once a second, and gives up 5 s later. Hosting at once, it runs its
// game as soon as it is registered. While its game runs with room it sends
// an in-game heartbeat a second after a player joins or leaves, 5 s after a
// match and each interval, and none while the game is full. Its session
// leaves the server whenever it stops, and a player whose game did not begin
// tries again from a new socket a second later while it has tries left.
class HonestPlayer : public CrowdMember {
public:
    struct Settings {
        // The game's settings: the most players of a game (2 by default, as
        // a new player has them), "Ignore ongoing games", a friends game's
        // keyword (none: a matched game).
        int maxPlayers = 2;
        bool bHostsAtOnce = false;
        std::string keyword;
        // The first try and the tries again.
        int tries = 3;
        // When its first try begins, in crowd seconds.
        double start = 0.0;
        // Presses "Start anyway" once it has waited this long for a match
        // (the button shows after 10 s); never when negative.
        double startAnywayAfter = -1.0;
        // A guest quits its game, and a host ends it, this long after it
        // began (0: it plays on).
        double playSeconds = 0.0;
        // The first datagram of this kind that it sends or reads is lost.
        SessionDatagram lost = SessionDatagram::NONE;
    };

    HonestPlayer(uint32_t ip, const Settings& settings) : _ip(ip), _settings(settings) {}

    void tick(MatchCrowd& crowd, double now) override;
    // A guest's connection request to the session: true when its game's
    // server takes it.
    bool acceptGuest(HonestPlayer& guest, double now);
    // A guest of its game quit.
    void guestLeft(HonestPlayer& guest, double now);
    // The host of its game ended it.
    void hostEnded(MatchCrowd& crowd, double now);

    uint32_t ip() const { return _ip; }
    const Settings& settings() const { return _settings; }
    // When it first played with another player; negative while it has not.
    double playingWithOthersFrom() const { return _withOthersFrom; }
    // Seconds from its first registration to its first game with another
    // player.
    double waited() const { return _withOthersFrom - _settings.start; }
    // The players it joined as a guest, in order.
    const std::vector<const HonestPlayer*>& joined() const { return _joined; }
    // The guests its games took.
    int guestsHosted() const { return _guestsHosted; }
    // Its game's players now (its own client among them), while it hosts.
    int players() const { return _nodes; }
    bool hosts() const { return _bServer; }
    // Matches its running game was sent while it was full.
    int matchesWhileFull() const { return _matchesWhileFull; }
    int triesUsed() const { return _triesUsed; }
    // The error texts the server refused it with, one per refusal.
    const std::vector<std::string>& refusals() const { return _refusals; }

private:
    // The session screen's states that the server sees apart.
    enum class State {
        IDLE,
        REGISTERING,
        WAITING,
        WAITING_FOR_GUEST,
        TOLD_TO_JOIN,
        CONNECTING,
        LOCAL_CLIENT_CONNECTING,
        PLAYING,
        STOPPED,
        DONE,
    };

    void startTry(MatchCrowd& crowd, double now);
    void readReplies(MatchCrowd& crowd, double now);
    void onReply(MatchCrowd& crowd, Packet& reply, int type, double now);
    void startServer(double now);
    void tickPlaying(MatchCrowd& crowd, double now);
    void stop(MatchCrowd& crowd, double now, bool bTryAgain);
    void sendHeartbeat(MatchCrowd& crowd, bool bReplyRequested, bool bInGame, double now);
    void send(MatchCrowd& crowd, Packet& datagram, SessionDatagram kind);
    // Whether this datagram of the kind is the one lost.
    bool isLost(SessionDatagram kind);
    void beginPlaying(double now);

    const uint32_t _ip;
    const Settings _settings;
    State _state = State::IDLE;
    NetAddress _endpoint;
    int _triesUsed = 0;
    int _attempt = 0;
    // Until the server gives its own.
    double _interval = 600.0;
    // What the state waits for: a timeout, a retry, the next connection
    // request.
    double _deadline = 0.0;
    double _waitingSince = 0.0;
    double _nextHeartbeat = 0.0;
    double _nextConnect = 0.0;
    double _playingSince = 0.0;
    // As a host: whether its game's server runs, and the players it holds.
    bool _bServer = false;
    int _nodes = 0;
    // Its guests, while it hosts; as a guest, its host.
    std::vector<HonestPlayer*> _guests;
    HonestPlayer* _host = nullptr;
    NetAddress _peer;
    bool _bLossDone = false;
    double _withOthersFrom = -1.0;
    std::vector<const HonestPlayer*> _joined;
    int _guestsHosted = 0;
    int _matchesWhileFull = 0;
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
// one player of four each interval, and never lets a guest in. It may
// register again each interval, and may report each guest it is sent as
// come and then one player gone, as a liar that would seem to take guests.
class LiarHost : public CrowdMember {
public:
    struct Settings {
        double start = 0.0;
        double interval = 30.0;
        bool bRegistersAgain = false;
        bool bCountsItsGuests = false;
    };

    LiarHost(uint32_t ip, const Settings& settings);
    void tick(MatchCrowd& crowd, double now) override;

private:
    void report(MatchCrowd& crowd);

    const uint32_t _ip;
    const Settings _settings;
    NetAddress _endpoint;
    double _nextReport = 0.0;
    double _nextRegistration = 0.0;
    bool _bRegistered = false;
    // The times at which it reports a guest come, and then gone, and the
    // guests it claims now.
    std::vector<double> _comes;
    std::vector<double> _goes;
    int _claimed = 0;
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

// Games that one machine registers under source addresses it does not
// hold, one friends game of its own from each: it never reads a reply, and
// sends a heartbeat each interval as the server's default gives it.
class ForgedGames : public CrowdMember {
public:
    ForgedGames(std::vector<uint32_t> ips, double interval, double start);
    void tick(MatchCrowd& crowd, double now) override;

private:
    const std::vector<uint32_t> _ips;
    const double _interval;
    const double _start;
    std::vector<NetAddress> _endpoints;
    std::vector<double> _next;
};

// A crowd of senders around one matchmaking server, stepped together: the
// honest players and the attackers, what the attackers sent, and how the
// honest players fared.
class MatchCrowd {
public:
    explicit MatchCrowd(MatchLink& link) : _link(link) {}

    // A heartbeat as the session sends it (hosting at once, or to be
    // matched; a friends game with a keyword).
    static MasterServerMessage::Heartbeat heartbeat(bool bReplyRequested, bool bInGame,
                                                    bool bHostsAtOnce, int playersHere,
                                                    int maxPlayers,
                                                    const std::string& keyword = std::string());

    HonestPlayer& addPlayer(uint32_t ip, const HonestPlayer::Settings& settings);
    void addAttacker(std::unique_ptr<CrowdMember> attacker);

    // Steps every member until the time, in crowd seconds.
    void runUntil(double end);
    // Moves the clocks on at once (see MatchLink::skip).
    void skip(double seconds) { _link.skip(seconds); }

    MatchLink& link() { return _link; }
    // The datagram members send, rewound to write.
    Packet& datagram();
    void send(const NetAddress& from, Packet& datagram, bool bAttacker);
    // The honest player that now has the endpoint.
    HonestPlayer* playerAt(const NetAddress& endpoint) const;
    void moved(HonestPlayer& player, const NetAddress& from, const NetAddress& to);

    long attackerDatagrams() const { return _attackerDatagrams; }
    long attackerBytes() const { return _attackerBytes; }

    const std::vector<HonestPlayer*>& players() const { return _players; }
    // How the honest players that were not hosting at once fared: "52 of
    // 64 play (median wait 30.1 s, longest 95.0 s), 12 refusals 'The
    // matchmaking server is full.'"; and the hosts at once, when there are
    // any: "; 15 of 16 hosts at once got a guest (longest 20.1 s)".
    std::string honestShare() const;
    int honestPlaying() const;
    // The hosts at once that got a guest.
    int hostsAtOnceJoined() const;

private:
    MatchLink& _link;
    std::vector<std::unique_ptr<CrowdMember>> _members;
    std::vector<HonestPlayer*> _players;
    std::unordered_map<uint64_t, HonestPlayer*> _playerAt;
    Packet _datagram{Packet::NETWORK, 256};
    long _attackerDatagrams = 0;
    long _attackerBytes = 0;
};
