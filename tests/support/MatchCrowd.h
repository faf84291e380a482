#pragma once

#include <cstdint>
#include <memory>
#include <queue>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"
#include "support/InternetLink.h"
#include "support/MatchLink.h"

// printf-style text for a crowd's reports and test messages, up to 511 bytes.
std::string printedText(const char* format, ...) __attribute__((format(printf, 1, 2)));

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
// Its datagrams cross its address's link (InternetLink), to the server and
// to the other players alike: a guest's connection request reaches its host
// across both their links, and the guest plays once the host's acceptance
// comes back the same way. A host counts a guest from its first request,
// and drops one that never began to play once it has been silent for the
// engine's node timeout.
class HonestPlayer : public CrowdMember {
public:
    // A player who reads that its game stopped presses "Try again".
    static constexpr double TRY_AGAIN_DELAY = 1.0;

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
        // The link of its address (perfect by default).
        InternetLink::Conditions link;
        // It comes late only to be a partner for players whose matches
        // failed: its own game and wait are not a player's share.
        bool bPartnerOnly = false;
    };

    HonestPlayer(uint32_t ip, const Settings& settings) : _ip(ip), _settings(settings) {}

    void tick(MatchCrowd& crowd, double now) override;
    // A guest's connection request reached the session: its game's server
    // takes the guest while it has room, and accepts it again when it asks
    // again.
    void onConnectRequest(MatchCrowd& crowd, HonestPlayer& guest, const NetAddress& from,
                          double now);
    // The host at the endpoint accepted it.
    void onAccepted(const MatchCrowd& crowd, const NetAddress& host, double now);
    // A guest of its game quit.
    void guestLeft(HonestPlayer& guest, double now);
    // The host of its game ended it.
    void hostEnded(MatchCrowd& crowd, double now);

    uint32_t ip() const { return _ip; }
    const Settings& settings() const { return _settings; }
    // When it first played with another player; negative while it has not.
    double playingWithOthersFrom() const { return _withOthersFrom; }
    // When it was first sent a match that names another honest player, as
    // its host or its guest; negative while it was not.
    double pairedWithAPlayerFrom() const { return _pairedFrom; }
    // Seconds from its first registration to its first game with another
    // player.
    double waited() const { return _withOthersFrom - _settings.start; }
    // The players it joined as a guest, in order.
    const std::vector<const HonestPlayer*>& joined() const { return _joined; }
    // The guests its games took.
    int guestsHosted() const { return _guestsHosted; }
    // Its game's players now (its own client among them, and the guests
    // whose requests it took), while it hosts.
    int players() const { return _nodes; }
    bool hosts() const { return _bServer; }
    // Matches its running game was sent while it was full.
    int matchesWhileFull() const { return _matchesWhileFull; }
    int triesUsed() const { return _triesUsed; }
    // The tries that ended without a game after their last match named an
    // endpoint of no player: what a forger won of it (its try now among
    // them, while it has not played).
    int triesLostToForgers() const {
        return _triesLostToForgers + (_withOthersFrom < 0.0 && _bTryMetAForger ? 1 : 0);
    }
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

    // A guest its game's server took: its endpoint, when it was last heard
    // from, and whether it plays.
    struct HeldGuest {
        HonestPlayer* player;
        NetAddress endpoint;
        double lastHeard;
        bool bPlaying;
    };

    void startTry(MatchCrowd& crowd, double now);
    void readReplies(MatchCrowd& crowd, double now);
    void onReply(MatchCrowd& crowd, Packet& reply, int type, double now);
    void startServer(double now);
    // Notes a match that names an honest player as its partner.
    void notePartner(const MatchCrowd& crowd, const MasterServerMessage::Match& match, double now);
    void tickPlaying(MatchCrowd& crowd, double now);
    void stop(MatchCrowd& crowd, double now, bool bTryAgain);
    void sendHeartbeat(MatchCrowd& crowd, bool bReplyRequested, bool bInGame, double now);
    void send(MatchCrowd& crowd, Packet& datagram, SessionDatagram kind);
    // Whether this datagram of the kind is the one lost.
    bool isLost(SessionDatagram kind);
    void beginPlaying(double now);
    std::vector<HeldGuest>::iterator heldAt(const NetAddress& endpoint);
    // The guest at the endpoint began to play in its game.
    void guestPlays(const NetAddress& endpoint, double now);
    bool holdsPlayingGuest() const;
    // Its server drops the guests that never began to play and are silent.
    void dropSilentGuests(double now);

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
    std::vector<HeldGuest> _guests;
    HonestPlayer* _host = nullptr;
    NetAddress _peer;
    bool _bLossDone = false;
    double _withOthersFrom = -1.0;
    double _pairedFrom = -1.0;
    // The last match of its try named no player.
    bool _bTryMetAForger = false;
    int _triesLostToForgers = 0;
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
// It may read the interval its registered reply tells it, and report at it.
class LiarHost : public CrowdMember {
public:
    struct Settings {
        double start = 0.0;
        double interval = 30.0;
        bool bRegistersAgain = false;
        bool bCountsItsGuests = false;
        bool bKeepsItsInterval = false;
    };

    LiarHost(uint32_t ip, const Settings& settings);
    void tick(MatchCrowd& crowd, double now) override;

private:
    void report(MatchCrowd& crowd);

    const uint32_t _ip;
    const Settings _settings;
    NetAddress _endpoint;
    double _interval;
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
    // The crowd reaches the server across the internet (InternetLink),
    // whose draws come from the seed.
    explicit MatchCrowd(MatchLink& link, uint32_t seed = 1) : _link(link, seed) {}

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

    InternetLink& link() { return _link; }
    // A datagram between two players' sessions: a guest's connection request
    // to its host, or the host's acceptance. It crosses both their links.
    enum class PeerDatagram { CONNECT, ACCEPT };
    void sendToPeer(const NetAddress& from, const NetAddress& to, PeerDatagram kind);
    // The datagram members send, rewound to write.
    Packet& datagram();
    void send(const NetAddress& from, Packet& datagram, bool bAttacker);
    // An attacker's heartbeat from a fresh endpoint of an address it does
    // not hold: it sends nothing more from there, and the replies go
    // elsewhere.
    void sendForged(uint32_t ip, const MasterServerMessage::Heartbeat& heartbeat);
    // Reads and drops what waits at an attacker's endpoint, so that it waits
    // nowhere.
    void discardReplies(const NetAddress& endpoint);
    // The address an attacker takes for its count-th fresh one: of the /16s
    // (127.a.0.0) in turn, 127.a.1.1 and on, one that nobody kept away yet.
    static uint32_t freshAddress(const std::vector<uint32_t>& networks, uint32_t count);
    // The honest player that now has the endpoint.
    HonestPlayer* playerAt(const NetAddress& endpoint) const;
    void moved(HonestPlayer& player, const NetAddress& from, const NetAddress& to);

    long attackerDatagrams() const { return _attackerDatagrams; }
    long attackerBytes() const { return _attackerBytes; }

    const std::vector<HonestPlayer*>& players() const { return _players; }
    // How the honest players that were not hosting at once fared: "52 of
    // 64 play (median wait 30.1 s, longest 95.0 s), 12 refusals 'The
    // matchmaking server is full.', 20 tries again" (the sessions that
    // stopped and tried again, hosts at once among them); and the hosts at
    // once, when there are
    // any: "; 15 of 16 hosts at once got a guest (median 3.2 s, longest
    // 20.1 s)".
    std::string honestShare() const;
    int honestPlaying() const;
    // The hosts at once that got a guest.
    int hostsAtOnceJoined() const;

private:
    struct PeerFlight {
        double due;
        long order;
        NetAddress from;
        NetAddress to;
        PeerDatagram kind;
    };
    struct LaterFirst {
        bool operator()(const PeerFlight& a, const PeerFlight& b) const {
            return a.due != b.due ? a.due > b.due : a.order > b.order;
        }
    };

    void arrive(const PeerFlight& flight, double now);

    InternetLink _link;
    std::vector<std::unique_ptr<CrowdMember>> _members;
    std::vector<HonestPlayer*> _players;
    std::unordered_map<uint64_t, HonestPlayer*> _playerAt;
    std::priority_queue<PeerFlight, std::vector<PeerFlight>, LaterFirst> _betweenPlayers;
    long _peerOrder = 0;
    Packet _datagram{Packet::NETWORK, 256};
    long _attackerDatagrams = 0;
    long _attackerBytes = 0;
};
