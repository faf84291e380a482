#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <list>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "NetworkShares.h"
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
// Who comes in
// - A newcomer comes in by a heartbeat that asks for a reply (the game's
//   registration), answered "registered" with the heartbeat interval, or
//   "error" for another product. Any other heartbeat from a sender it does
//   not know is dropped, so that nobody becomes a host by one datagram. The
//   exceptions are the hosts it remembers: a running host forgotten for its
//   silence (a full game sends no heartbeats until a player leaves it), and
//   a registrant told to host a guest of its own address, whose game begins
//   after its match. Their in-game heartbeat brings them in; the latest of
//   them, as many as the capacity, are remembered until they leave.
// - It keeps at most the capacity of registrants, and at most the
//   per-address limit of them from one IPv4 address. A newcomer beyond
//   either is refused with an error until others are forgotten. Guests once
//   sent, and players behind one router that pair with each other, do not
//   count, so that such players may pair as many as they are.
// - A registration repeated by a registrant is answered at most once in
//   REGISTERED_REPLY_SPACING. Player counts are held to what the game
//   allows: at most PlayerInfo::MAX_PLAYERS, and a running host counts its
//   own player.
//
// The pairing policy: the game's sessions wait in one line for each game
// (the product, the kind of game and, for a friends game, its keyword).
// Each rule is a function of this class, named below, with its reason.
// - newestIsTheGuest: the newest registrant in line is the next guest.
// - aRunningHostWithRoomFirst: a guest goes to a running host with room
//   before anyone in line, as the game expects of a game with free places.
// - provenHostsFirst: among those, hosts whose guests came go first, then
//   by their places in line.
// - theEarliestInLineHosts: else the earliest other registrant in line
//   hosts it; both are told the other's address as the server sees it.
// - placeEarnedOnce: after a match a registrant goes to the back of the
//   line: a running host behind the other running hosts, a registrant that
//   comes back after its match behind everyone.
// - toldToHostIsAHost: a registrant told to host counts as a host for its
//   guest's join time (GUEST_JOIN_TIME), whatever it says meanwhile: it is
//   out of the line, its guest counts against its room and its shares, and
//   it takes more guests only once its in-game heartbeats report room.
// - aGuestOncePerJoinTime: a sender goes as a guest at most once in a join
//   time.
// - notToTheSameHostAgain: a guest that registers again within
//   GUEST_RETRY_TIME is not sent to the host it was sent to.
// - roomOfAHost: a running host's room is what its in-game heartbeats
//   report free, less the guests on their way; within the join time the
//   guests sent to it count against the fewest players it reported since.
// - aSilentHostIsFull: a host that has not reported a guest by the end of
//   its join time, nor anything since the guest would have come, and whose
//   game the guests on their way would fill, counts as full until it
//   reports again, and those guests are not its no-shows: a full game sends
//   no heartbeat.
// - sharesOfAddressesAndNetworks: one address, and one network (a /24),
//   holds at most its share of hosts (running or told to host), of guests
//   sent to its hosts and of guests it sends within the join time (see
//   NetworkShares); pairs within one address do not count.
// - aNetworkThatDidNotComeIsKeptAway: a host is sent no guests for
//   NO_SHOW_MEMORY from a network whose guest did not come there.
// - probationNeedsTwoNetworks: a host whose guests judged within
//   NO_SHOW_MEMORY hold two no-shows more than the guests of any single
//   network takes no newcomers for NO_SHOW_PROBATION.
// Whether a registrant in line may go as a guest, or host, is judged when it
// registers or sends a heartbeat, and again when it would be paired; one
// found unfit then waits outside that role until its next heartbeat.
//
// Registrants that leave, or send nothing for the forget time, are
// forgotten. A heartbeat is logged only when it changes its registrant's
// state, and every line about a sender is held to a bounded rate for that
// sender (SenderLogLimiter), so that a flood, registered or not, neither
// grows the log for as long as it lasts nor takes the server's time from the
// players that register meanwhile.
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
        // Hosts, at most, of one IPv4 address: a few games behind one router.
        int hostsPerAddress = 4;
        // Hosts, at most, of one network: a few routers' games.
        int hostsPerNetwork = 8;
    };

    // A matched guest waits 3 s before it connects and gives up 5 s later.
    static constexpr double GUEST_ARRIVAL_TIME = 8.0;
    // A guest sent to a host counts against its room and its shares this
    // long, whatever the host reports, and is then judged: its host reports
    // it a second after it came, or 5 s after a later match, unless its game
    // is full.
    static constexpr double GUEST_JOIN_TIME = 15.0;
    // Seconds a host whose guests did not come takes no newcomers.
    static constexpr double NO_SHOW_PROBATION = 60.0;
    // The guests judged at one host within this long are read together.
    static constexpr double NO_SHOW_MEMORY = 60.0;
    // A player whose game did not begin tries again within this long.
    static constexpr double GUEST_RETRY_TIME = 60.0;
    // The least time between two answers to one registrant's registrations.
    static constexpr double REGISTERED_REPLY_SPACING = 1.0;
    // Senders whose lines the log keeps apart: more than register in one
    // window of the limiter on a busy server.
    static constexpr size_t LOGGED_SENDERS = 1024;
    // Guests sent and followed at most, as many as the capacity's games
    // take: under a flood of pairings the oldest join times end early.
    static constexpr int GUESTS_FOLLOWED_PER_REGISTRANT = 3;

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time, judges the guests past their join time
    // and lets them and the ends of probations give hosts room, and logs
    // how many lines about each sender were held back.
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
    // The registrants of one game that pairing looks at, named by their
    // slots: those in line by their places, and the running hosts that take
    // guests in the order they are offered guests.
    struct Game {
        // In line, and fit to go as a guest.
        std::map<long, int> guests;
        // In line, and fit to host.
        std::map<long, int> hosts;
        std::map<long, int> hostsWithRoom;
        // When it can pair somebody, its newest guest's place, under which
        // _pairable lists it; else -1.
        long pairableAs = -1;
    };
    using Games = std::map<GameKey, Game, GameOrder>;

    // A guest sent to a host, as the host keeps it.
    struct GuestOfHost {
        double sent;
        long serial;
        uint32_t network;
        // The host reported one more player for it.
        bool bCounted = false;
        // The host fell silent while it was on its way.
        bool bExcused = false;
    };
    // A guest whose join time is over, as its host keeps it for a while.
    struct JudgedGuest {
        double judged;
        uint32_t network;
        bool bNoShow;
    };

    struct Registrant {
        NetAddress address;
        // Its last registration, or its last in-game heartbeat; the game it
        // names holds it.
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // When its registration was last answered.
        double lastAnswered = 0.0;
        bool bAnswered = false;
        // Unique to this registrant, so that what is kept about it for later
        // tells it from a later one in its slot (-1 once forgotten).
        long id = 0;
        // Its place in line: the higher, the later.
        long place = 0;
        // In line for a partner.
        bool bWaiting = false;
        // Registered to be matched since its last match.
        bool bAsksForMatch = false;
        // Counts as a host: its game runs, or it was told to host a guest
        // whose join time is not over.
        bool bHost = false;
        // What its game holds, as it last reported (its own player when it
        // was told to host), and when it last reported.
        int players = 0;
        int most = 0;
        double lastReport = -std::numeric_limits<double>::infinity();
        // A guest it was sent came.
        bool bProven = false;
        // It fell silent with guests on their way: full until it reports.
        bool bSilent = false;
        bool bOnProbation = false;
        double probationEnd = 0.0;
        // The guests sent to it within the join time, oldest first, and the
        // fewest players it reported since the oldest of them was sent.
        std::vector<GuestOfHost> guests;
        int fewestPlayers = 0;
        // Its guests judged within NO_SHOW_MEMORY, oldest first (none that
        // an excuse covered).
        std::vector<JudgedGuest> judged;
        // The networks it is sent no guests from, each until its time.
        std::vector<std::pair<uint32_t, double>> keptAway;
        // The host it is not sent to (NO_ENDPOINT: none).
        uint64_t avoid = NO_ENDPOINT;
        // The game whose lists hold it, or none (the end of the games), the
        // lists, and its key in them.
        Games::iterator game;
        bool bListedGuest = false;
        bool bListedHost = false;
        bool bListedWithRoom = false;
        long listedKey = 0;
        // Its neighbours in the list of registrants by last heartbeat.
        int earlier = -1;
        int later = -1;
    };
    // A guest sent to a host: when, to which registrant, and between which
    // addresses.
    struct GuestSent {
        double sent;
        int slot;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        // It counts against the shares: host and guest are of two addresses.
        bool bShared;
    };
    // A probation, or the end of a network's keeping away from a host.
    struct HostDeadline {
        double end;
        int slot;
        long id;
    };
    // A guest sent to a host, numbered in the order of sending.
    struct RecentGuest {
        double sent;
        uint64_t guest;
        long number;
    };
    // The last host a guest was sent to, and when.
    struct GuestsLastHost {
        uint64_t host;
        long number;
        double sent;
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
    // Makes a slot for a newcomer.
    int admit(const NetAddress& from);
    static void holdCounts(Message::Heartbeat& heartbeat);

    // The pairing policy (see the class comment), rule by rule.
    void matchWaiting(double now);
    int newestIsTheGuest(const Game& game) const;
    int aRunningHostWithRoomFirst(const Game& game, const Registrant& guest) const;
    long provenHostsFirst(const Registrant& host) const;
    int theEarliestInLineHosts(const Game& game, const Registrant& guest) const;
    void placeEarnedOnce(Registrant& registrant);
    void toldToHostIsAHost(int hostSlot);
    bool aGuestOncePerJoinTime(const Registrant& registrant) const;
    bool notToTheSameHostAgain(const Registrant& guest, const Registrant& host) const;
    int roomOfAHost(const Registrant& host) const;
    bool aSilentHostIsFull(const Registrant& host, const GuestOfHost& guest) const;
    NetworkShares::Standing sharesOfAddressesAndNetworks(const Registrant& registrant) const;
    bool aNetworkThatDidNotComeIsKeptAway(const Registrant& guest, const Registrant& host) const;
    bool probationNeedsTwoNetworks(const Registrant& host) const;
    void fallSilent(int slot, double now);

    // Whether the registrant in line may go as a guest, or host the guest.
    bool mayGoAsGuest(const Registrant& registrant) const;
    bool mayHost(const Registrant& host, const Registrant& guest) const;
    bool takesGuests(const Registrant& host) const;
    // The first of the registrants listed that the guest may be sent to;
    // -1 when none.
    int firstFor(const std::map<long, int>& listed, const Registrant& guest) const;
    void pair(int hostSlot, int guestSlot, double now);
    void sendGuestTo(int hostSlot, uint32_t guestIP, double now);
    void becomeHost(int slot);
    void stopHosting(int slot);
    // Joins the line at its back when it asks for a match.
    void joinLine(Registrant& registrant);
    // Takes one registrant out of one list of its game: it was found unfit
    // for that role.
    void unlist(std::map<long, int> Game::*list, int slot);
    // Lets the guests past their join time and the ended probations go.
    void expire(double now);
    // Judges the guest and lets it go.
    void endJoinTime(const GuestSent& sent, double now);
    void keepAway(int slot, uint32_t network, double now);
    void putOnProbation(int slot, double now);
    // Places again the hosts of a network whose guests reach or leave its
    // bound.
    void placeHostsOf(uint32_t ip);
    // Puts the registrant into the lists of its game that its state asks
    // for.
    void place(int slot);
    void unplace(Registrant& registrant);
    // Keeps _pairable up to date with the game, and drops it when empty.
    void review(Games::iterator game);
    void touch(int slot);
    void unlink(int slot);
    // Forgets a registrant: it leaves every list, its shares and its slot.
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
    NetworkShares _shares;
    // The time of the datagram or the passing of time at hand.
    double _now = 0.0;
    // Registrants live in slots that are used again once they are forgotten.
    std::vector<Registrant> _slots;
    std::vector<int> _freeSlots;
    std::unordered_map<uint64_t, int> _byEndpoint;
    // The hosts remembered though not registrants, the latest last, and
    // where each stands among them.
    std::list<uint64_t> _rememberedHosts;
    std::unordered_map<uint64_t, std::list<uint64_t>::iterator> _rememberedAt;
    Games _games;
    // The games that can pair somebody, by their newest guest's place: the
    // newest of them all is the next guest.
    std::map<long, Games::iterator> _pairable;
    // Every guest sent, oldest first, until its join time is over.
    std::deque<GuestSent> _guestsSent;
    long _nextSerial = 0;
    std::deque<HostDeadline> _probations;
    std::deque<HostDeadline> _keepingAway;
    // The guests sent within the retry time, oldest first, and the last host
    // each was sent to.
    std::deque<RecentGuest> _recentGuests;
    std::unordered_map<uint64_t, GuestsLastHost> _lastHostOf;
    long _nextGuestNumber = 0;
    // The registrant heard from longest ago, and the one heard from last.
    int _earliest = -1;
    int _latest = -1;
    long _nextId = 0;
    long _nextPlace = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
    // Holds back the lines about each sender.
    SenderLogLimiter _logLimiter{LOGGED_SENDERS};
};
