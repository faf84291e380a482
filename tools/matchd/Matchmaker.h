#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "core/Packet.h"
#include "net/NetAddress.h"
#include "net/SenderLogLimiter.h"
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
// - A newcomer comes in as the game's sessions begin: by a heartbeat that
//   asks for a reply, answered "registered" with the heartbeat interval (or
//   "error" for another product). Its later heartbeats keep it, and its
//   in-game heartbeats make it a running host. Any other heartbeat from a
//   sender it does not know is dropped, so that nobody becomes a host that
//   receives guests by one datagram. The exceptions are the hosts it
//   remembers: a running host forgotten for its silence (a full game sends
//   no heartbeats until a player leaves it), and a registrant told to host
//   a guest of its own address, whose game begins after its match. Their
//   in-game heartbeat brings them in; the latest of them, as many as the
//   capacity, are remembered until they leave.
// - A registration repeated by a registrant is answered at most once in
//   REGISTERED_REPLY_SPACING, so that a sender that repeats it gets no more
//   of the server's time than one that does not.
// - Player counts are held to what the game allows: at most
//   PlayerInfo::MAX_PLAYERS, and a running host counts its own player.
// - Waiting registrants are paired: friends games only with the same game
//   keyword, ordinary games only with ordinary games, and always of the same
//   product; a registrant that asked to ignore ongoing games is never sent to
//   another as a guest. A waiting registrant goes first to a running host
//   that takes guests, else to the earliest other waiting registrant, who is
//   told to host. Both partners get a match naming the other's address as
//   the server sees it. Once matched, the guest is no registrant any more,
//   nor is a host whose guest shares its address (it is remembered, see
//   above); a host whose guest came from elsewhere stays one until it runs
//   its game, leaves or falls silent.
// - A running host takes guests while it has room, and not beyond:
//   - its room is what its in-game heartbeats report free, less the guests
//     sent there that it has not reported yet; and, whatever it reports, the
//     guests sent to it within the join time (GUEST_JOIN_TIME) count against
//     the fewest players it reported since, so that a host that reports its
//     guests and then reports them gone gets no more guests in that time
//     than it had free places;
//   - one IPv4 address runs at most Settings::hostsPerAddress running hosts,
//     and its hosts together are sent at most as many guests within the
//     join time as that many games have free places, however often they
//     leave and come back;
//   - a host whose guest never came (the join time passed and its reports
//     did not count it, though it had room for it) takes no newcomers for
//     NO_SHOW_PROBATION: they pair with each other, or wait for one another;
//   - a guest that registers again within GUEST_RETRY_TIME after it was
//     sent to a host is not sent to that host again (players behind one
//     router, who share its address, may all join one host).
// - Registrants that leave, or send nothing for the forget time, are
//   forgotten.
// - Anyone may send it datagrams: it keeps at most the capacity of
//   registrants, and at most the per-address limit of them from one IPv4
//   address, so that one address cannot shut the others out. A newcomer
//   beyond either is refused with an error until others are forgotten.
//   Players behind one router that pair with each other, and guests once
//   sent, do not count, so that such players may pair as many as they are;
//   a host told to expect a guest from elsewhere still does, so that one
//   address's registrants that only pose as hosts take no more than its
//   share of the other players.
// - A heartbeat is logged only when it changes its registrant's state, and
//   every line about a sender is held to a bounded rate for that sender
//   (SenderLogLimiter), so that a flood, registered or not, neither grows
//   the log for as long as it lasts nor takes the server's time from the
//   players that register meanwhile.
//
// Times are seconds on a clock that never goes back. A heartbeat's work does
// not grow with the number of registrants: they are kept by game, so that a
// newcomer's partner is looked up rather than searched for.
class Matchmaker {
public:
    struct Settings {
        // Seconds between heartbeats, as the registered reply tells them.
        double interval = 30.0;
        // Seconds of silence after which a registrant is forgotten.
        double forget = 90.0;
        // Registrants kept at most.
        int capacity = 4096;
        // Registrants kept at most from one IPv4 address: players behind one
        // router share theirs, and several of them stay well below this.
        int perAddress = 32;
        // Running hosts that take guests, at most, from one IPv4 address: a
        // few games behind one router.
        int hostsPerAddress = 4;
    };

    // A guest that was sent to a host and is not counted by it after this
    // long is not coming: a matched guest waits 3 s before it connects and
    // gives up 5 s later, and its host reports it a second after it comes.
    static constexpr double GUEST_JOIN_TIME = 15.0;
    // Seconds a host whose guest never came takes no newcomers.
    static constexpr double NO_SHOW_PROBATION = 60.0;
    // A player whose game did not begin tries again within this long.
    static constexpr double GUEST_RETRY_TIME = 60.0;
    // The least time between two answers to one registrant's registrations.
    static constexpr double REGISTERED_REPLY_SPACING = 1.0;
    // Senders whose lines the log keeps apart: more than register in one
    // window of the limiter on a busy server.
    static constexpr size_t LOGGED_SENDERS = 1024;

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time, lets the guests past their join time and
    // the ends of probations give hosts room, and logs how many lines about
    // each sender were held back.
    void advance(double now);

    size_t registrantCount() const { return _byEndpoint.size(); }

private:
    using Message = MasterServerMessage;

    // What two registrants must have in common to play together: the kind
    // of game, the product and, for a friends game, the keyword.
    struct GameKey {
        bool bFriendsGame = false;
        std::string productId;
        std::string keyword;
    };
    using GameView = std::tuple<bool, std::string_view, std::string_view>;
    struct GameOrder {
        using is_transparent = void;
        static GameView view(const GameKey& key) {
            return {key.bFriendsGame, key.productId, key.keyword};
        }
        static const GameView& view(const GameView& key) { return key; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return view(a) < view(b);
        }
    };
    // The registrants of one game that matching looks at, each list by
    // registration order; registrants are named by their slot.
    struct Game {
        std::map<long, int> waiting;
        // Running hosts that take guests.
        std::map<long, int> hostsWithRoom;
        // When it can pair somebody, its newest waiting registrant, under
        // which _pairable lists it; else -1.
        long pairableAs = -1;
    };
    using Games = std::map<GameKey, Game, GameOrder>;

    // A guest sent to a running host, as the host keeps it.
    struct GuestOfHost {
        double sent;
        // The host reported one more player for it.
        bool bCounted = false;
        // It took the host's last place: a full game sends no heartbeat, so
        // its coming goes unreported.
        bool bLastPlace = false;
    };

    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // When its registration was last answered.
        double lastAnswered = 0.0;
        bool bAnswered = false;
        // Registration order, for "the earliest other waiting registrant";
        // unique, so it also tells a registrant from a later one in its slot
        // (-1 once forgotten).
        long order = 0;
        // Waiting for a partner: registered, not matched, not hosting.
        bool bWaiting = true;
        // Its in-game heartbeats say it hosts a running game.
        bool bRunningHost = false;
        // Its guest never came: it takes no newcomers until probationEnd.
        bool bOnProbation = false;
        double probationEnd = 0.0;
        // The guests sent to it within the join time, oldest first, and the
        // fewest players it reported since the oldest of them was sent.
        std::vector<GuestOfHost> guests;
        int fewestPlayers = 0;
        // The host it is not sent to (NO_ENDPOINT: none).
        uint64_t avoid = NO_ENDPOINT;
        // The game whose lists hold it, or none (the end of the games).
        Games::iterator game;
        // Its neighbours in the list of registrants by last heartbeat.
        int earlier = -1;
        int later = -1;
    };
    // A guest sent to a running host: when, to which registrant, and to
    // which address.
    struct GuestSent {
        double sent;
        int slot;
        long order;
        uint32_t hostIP;
    };
    // A probation, until its end.
    struct Probation {
        double end;
        int slot;
        long order;
    };
    // A guest sent to a host, numbered in the order of sending.
    struct RecentGuest {
        double sent;
        uint64_t guest;
        long number;
    };
    // The last host a guest was sent to.
    struct GuestsLastHost {
        uint64_t host;
        long number;
    };
    // What one IPv4 address holds.
    struct AddressShare {
        int registrants = 0;
        // Its running hosts, at most Settings::hostsPerAddress.
        std::vector<int> hosts;
        // Guests sent to its hosts within the join time.
        int guestsSent = 0;
    };

    static constexpr uint64_t NO_ENDPOINT = ~uint64_t(0);

    void onHeartbeat(const NetAddress& from, Message::Heartbeat& heartbeat, double now);
    void onInGame(int slot, const Message::Heartbeat& heartbeat, double now);
    void onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer, double now);
    // The sender's slot; -1 for a stranger.
    int find(const NetAddress& from) const;
    // Whether a stranger's heartbeat may bring it in.
    bool mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const;
    // Why a newcomer is refused: for the log, and for the newcomer.
    struct Refusal {
        const char* why;
        const char* text;
    };
    // Why there is no room for the sender's heartbeat to bring in one more
    // registrant; nullptr when there is room.
    const Refusal* noRoomFor(const NetAddress& from, const Message::Heartbeat& heartbeat) const;
    // Whether the sender's address runs as many hosts as it may.
    bool hostsFull(uint32_t ip) const;
    // Makes a slot for a newcomer.
    int admit(const NetAddress& from);
    static void holdCounts(Message::Heartbeat& heartbeat);
    void matchWaiting(double now);
    // The first of the registrants listed that the guest is not to be sent
    // to; -1 when none.
    int firstFor(const std::map<long, int>& listed, const Registrant& guest) const;
    void pair(int hostSlot, int guestSlot, double now);
    void sendGuestTo(int hostSlot, double now);
    // Free places of a running host for one more guest.
    int room(const Registrant& host) const;
    void becomeHost(int slot);
    void stopHosting(int slot);
    // Lets the guests past their join time and the ended probations go.
    void expire(double now);
    void expireGuest(const GuestSent& guest, double now);
    void putOnProbation(int slot, double now);
    // Places again the hosts of an address whose guests reach or leave its
    // bound.
    void placeHostsOf(uint32_t ip);
    int guestsPerAddress() const;
    // Puts the registrant into the list of its game that its state asks for.
    void place(int slot);
    void unplace(Registrant& registrant);
    // Keeps _pairable up to date with the game, and drops it when empty.
    void review(Games::iterator game);
    void touch(int slot);
    void unlink(int slot);
    // Forgets a registrant: it leaves every list, its address's share and
    // its slot.
    void forget(int slot);
    void rememberHost(uint64_t endpoint);
    void unrememberHost(uint64_t endpoint);
    void rememberGuest(uint64_t guest, uint64_t host, double now);
    void forgetOldestGuest();
    static uint64_t endpoint(const NetAddress& address);

    // Whether a line about the sender may be logged now.
    bool mayLogAbout(const NetAddress& sender, double now);
    void reportSuppressed(double now);

    void sendRegistered(const NetAddress& to);
    void sendError(const NetAddress& to, const char* text);
    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner);
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const Settings _settings;
    MatchmakerOutput& _output;
    // Registrants live in slots that are used again once they are forgotten.
    std::vector<Registrant> _slots;
    std::vector<int> _freeSlots;
    std::unordered_map<uint64_t, int> _byEndpoint;
    std::unordered_map<uint32_t, AddressShare> _addresses;
    // The hosts remembered though not registrants, the latest last, and
    // where each stands among them.
    std::list<uint64_t> _rememberedHosts;
    std::unordered_map<uint64_t, std::list<uint64_t>::iterator> _rememberedAt;
    Games _games;
    // The games that can pair somebody, by their newest waiting registrant:
    // the newest of them all is the next guest.
    std::map<long, Games::iterator> _pairable;
    // Every guest sent to a running host, oldest first, until its join time
    // is over.
    std::deque<GuestSent> _guestsSent;
    std::deque<Probation> _probations;
    // The guests sent within the retry time, oldest first, and the last host
    // each was sent to.
    std::deque<RecentGuest> _recentGuests;
    std::unordered_map<uint64_t, GuestsLastHost> _lastHostOf;
    long _nextGuestNumber = 0;
    // The registrant heard from longest ago, and the one heard from last.
    int _earliest = -1;
    int _latest = -1;
    long _nextOrder = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
    // Holds back the lines about each sender.
    SenderLogLimiter _logLimiter{LOGGED_SENDERS};
};
