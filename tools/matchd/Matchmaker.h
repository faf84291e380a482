#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <limits>
#include <map>
#include <string>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AddressShares.h"
#include "SharedPlaces.h"
#include "TurnOrder.h"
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
//   after its match. Their in-game heartbeat brings them in.
// - A registration repeated by a registrant is answered at most once in
//   REGISTERED_REPLY_SPACING. Player counts are held to what the game
//   allows: at most PlayerInfo::MAX_PLAYERS, and a running host counts its
//   own player.
//
// The places a crowd can take from the players are shared by the rule of
// AddressShares (one /16 network, one /24 of it, one address each holds no
// more than its share once they are contended). Each names its holders:
// - registrant places, at most the capacity: a newcomer of a network that
//   holds less than another takes the place of that network's newest
//   registrant, and is refused "full" when nobody holds more than its own;
// - the running hosts with room take turns at guests by the guests on their
//   way to their networks, the network holding the fewest first;
// - the guests followed through their join time, the hosts remembered and
//   the host each guest was last sent to, each at most a few times the
//   capacity: once full, the oldest of the network that holds the most goes
//   first.
// Guests once sent, and players behind one address that pair with each
// other, hold nothing, so that such players may pair as many as they are.
//
// The pairing policy: the game's sessions wait in one line for each game
// (the product, the kind of game and, for a friends game, its keyword).
// Each rule is a function of this class, named below, with its reason.
// - newestIsTheGuest: the newest registrant in line is the next guest.
// - provenHostsFirst: it goes to a running host with room whose guests came
//   before, as the game expects of a game with free places; the hosts'
//   networks take their turns, then their places in line.
// - theEarliestInLineHosts: else the earliest other registrant in line
//   hosts it. Both are told the other's address as the server sees it.
// - unprovenHostsLast: else to a running host none of whose guests of
//   other addresses came yet, by the same turns, while no guest is on its
//   way to its /16: it has one on its way at a time, so that a guest that
//   does not come is named, and the hosts of a /16 that let nobody in cost
//   the players one guest at a time.
// - placeEarnedOnce: after a match a registrant goes to the back of the
//   line: a running host behind the other running hosts, a registrant that
//   comes back after its match behind everyone.
// - toldToHostIsAHost: a registrant told to host counts as a host for its
//   guest's join time (GUEST_JOIN_TIME), whatever it says meanwhile: it is
//   out of the line, its guest counts against its room and its network, and
//   it takes more guests only once its in-game heartbeats report room.
// - aGuestOncePerJoinTime: a sender goes as a guest at most once in a join
//   time.
// - notToTheSameHostAgain: a guest that registers again within
//   GUEST_RETRY_TIME is not sent to the host it was sent to.
// - roomOfAHost: a running host's room is what its in-game heartbeats
//   report free, less the guests on their way; within the join time the
//   guests sent to it count against the fewest players it reported since.
// - arrivalsAreNamed: the players a host reports more are the guests on
//   their way when they are as many; fewer, or a count that went down (a
//   player that left may hide one that came), name nobody.
// - aSilentProvenHostIsFull: a host whose guests came before, that has not
//   reported a guest by the end of its join time, nor anything within
//   REPORT_AFTER_MATCH of its sending, counts as full until it reports
//   again, and those guests are not its no-shows: a game with room reports
//   5 s after a match, a full game sends no heartbeat. A host that never let
//   a guest in is not excused so.
// - aNetworkThatDidNotComeIsKeptAway: a host is sent no guests for
//   NO_SHOW_MEMORY from a /16 network whose named guest did not come there.
// - probationNeedsTwoNetworks: a host whose named no-shows within
//   NO_SHOW_MEMORY are two more than those of any single /16 takes no
//   newcomers for NO_SHOW_PROBATION.
// - aFailedMatchCountsAgainstTheSilent: a session whose game does not
//   begin stops and leaves the server at once. So of two partners whose
//   game did not begin within the join time, one that left tried and one
//   that said nothing did not: the match counts against the network of
//   each silent one for NO_SHOW_MEMORY. A running host's word is taken
//   about a guest that said nothing and that its count names as not come;
//   a guest that left failed to get into a host none of whose guests came
//   before.
// - neitherFailedMore: two registrants are not paired when one's network
//   holds two failed matches more than the other's, compared where the two
//   part: registrants that never keep a match are paired with each other.
// - aHostAtOnceShowsItsGame: a registrant that asks to host at once and
//   shows no game within a join time of its registration is forgotten: it is
//   neither in line nor a host, and would hold its place for nothing.
// Whether a registrant in line may go as a guest is judged when it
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
// not grow with the number of registrants: they are kept by game, and the
// running hosts of a game in their turns by network (TurnOrder), so that a
// newcomer's partner is looked up rather than searched for. Registrants in
// line that may pair do so at once, so a line holds only registrants that
// may not pair with each other, which a newcomer passes over.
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

    // A running host with room reports 5 s after a match at the latest; a
    // second more for the match's way there and the report's way back.
    static constexpr double REPORT_AFTER_MATCH = 6.0;
    // A guest sent to a host counts against its room and its network this
    // long, whatever the host reports, and is then judged: its host reports
    // it a second after it came, or 5 s after a later match, unless its game
    // is full.
    static constexpr double GUEST_JOIN_TIME = 15.0;
    // Seconds a host whose guests did not come takes no newcomers.
    static constexpr double NO_SHOW_PROBATION = 60.0;
    // The guests judged at one host within this long are read together, and
    // a failed match counts against its network this long.
    static constexpr double NO_SHOW_MEMORY = 60.0;
    // A player whose game did not begin tries again within this long.
    static constexpr double GUEST_RETRY_TIME = 60.0;
    // The least time between two answers to one registrant's registrations.
    static constexpr double REGISTERED_REPLY_SPACING = 1.0;
    // Senders whose lines the log keeps apart: more than register in one
    // window of the limiter on a busy server.
    static constexpr size_t LOGGED_SENDERS = 1024;
    // Guests followed through their join time at most, as many as the
    // capacity's games take, and hosts remembered at most, as many as the
    // capacity.
    static constexpr int GUESTS_FOLLOWED_PER_REGISTRANT = 3;

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time and those that showed no game they were
    // to host, judges the guests past their join time and lets them and the
    // ends of probations give hosts room, and logs how many lines about each
    // sender were held back.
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
    // A running host with room as it waits for its turn: its place in line
    // and its slot.
    using HostInTurn = std::pair<long, int>;
    // The registrants of one game that pairing looks at, named by their
    // slots: those in line by their places, and the running hosts that take
    // guests in their turns, those whose guests came apart.
    struct Game {
        // In line, and fit to go as a guest.
        std::map<long, int> guests;
        // In line, and so fit to host.
        std::map<long, int> hosts;
        TurnOrder<HostInTurn> provenWithRoom;
        TurnOrder<HostInTurn> unprovenWithRoom;
        // When it can pair somebody, its newest guest's place, under which
        // _pairable lists it; else -1.
        long pairableAs = -1;
    };
    using Games = std::map<GameKey, Game, GameOrder>;

    // A guest sent to a host, followed until its join time is over: when,
    // to which registrant, and between which addresses.
    struct GuestSent {
        double sent;
        int slot;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        // The host ran its game when the guest was sent, and a guest had
        // come to it before.
        bool bToRunningHost;
        bool bToProvenHost;
        // The host reported it.
        bool bCounted = false;
        // Each side left the server within the join time: its session
        // stopped, since its game did not begin.
        bool bHostLeft = false;
        bool bGuestLeft = false;
    };
    using FollowedHandle = SharedPlaces<GuestSent>::Handle;
    // A guest sent to a host, as the host keeps it.
    struct GuestOfHost {
        double sent;
        long serial;
        uint32_t ip;
        FollowedHandle followed;
        // The host reported one more player for it.
        bool bCounted = false;
        // It holds a place among the guests on their way to its host's
        // network.
        bool bOnTheWay = false;
        // The host's count named nobody while it was on its way: neither
        // its coming nor its staying away says anything.
        bool bUnnamed = false;
        // The host fell silent while it was on its way.
        bool bExcused = false;
        // The host reported within REPORT_AFTER_MATCH of its sending.
        bool bReportedSoon = false;
    };
    // A named guest that did not come, as its host keeps it for a while.
    struct NoShow {
        double judged;
        uint32_t network;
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
        // Its registrant place.
        SharedPlaces<int>::Handle seat = SharedPlaces<int>::NONE;
        // Its place in line: the higher, the later.
        long place = 0;
        // In line for a partner.
        bool bWaiting = false;
        // Registered to be matched since its last match.
        bool bAsksForMatch = false;
        // Asked to host at once and has shown no game since: by when it
        // shows one (aHostAtOnceShowsItsGame), else negative.
        double showsGameBy = -1.0;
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
        // Its named no-shows within NO_SHOW_MEMORY, oldest first.
        std::vector<NoShow> noShows;
        // The networks it is sent no guests from, each until its time.
        std::vector<std::pair<uint32_t, double>> keptAway;
        // The host it is not sent to (NO_ENDPOINT: none).
        uint64_t avoid = NO_ENDPOINT;
        // The game whose lists hold it, or none (the end of the games), the
        // lists, and its keys in them.
        Games::iterator game;
        bool bListedGuest = false;
        bool bListedHost = false;
        bool bListedWithRoom = false;
        bool bListedProven = false;
        long listedKey = 0;
        // Its neighbours in the list of registrants by last heartbeat.
        int earlier = -1;
        int later = -1;
    };
    // A guest followed, as the join times end in the order they began.
    struct FollowedAt {
        double sent;
        FollowedHandle handle;
        long serial;
    };
    // A probation, the end of a network's keeping away from a host, or the
    // time by which a host at once shows its game.
    struct HostDeadline {
        double end;
        int slot;
        long id;
    };
    // A guest sent to a host, numbered in the order of sending, and the
    // last host it was sent to.
    struct RecentGuest {
        uint64_t guest;
        uint64_t host;
        long number;
        double sent;
        // Its guest sent, while it is followed (NONE for a pair of one
        // address), and that guest's serial.
        FollowedHandle followed;
        long serial;
    };
    struct RecentAt {
        double sent;
        SharedPlaces<RecentGuest>::Handle handle;
        long number;
    };

    static constexpr uint64_t NO_ENDPOINT = ~uint64_t(0);

    void onHeartbeat(const NetAddress& from, Message::Heartbeat& heartbeat, double now);
    void onInGame(int slot, const Message::Heartbeat& heartbeat, double now);
    void onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer, double now);
    // The sender's slot; -1 for a stranger.
    int find(const NetAddress& from) const;
    // Whether a stranger's heartbeat may bring it in.
    bool mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const;
    // Gives the newcomer a registrant place and a slot; -1 when the place is
    // refused.
    int admit(const NetAddress& from, double now);
    static void holdCounts(Message::Heartbeat& heartbeat);

    // The pairing policy (see the class comment), rule by rule.
    void matchWaiting(double now);
    int newestIsTheGuest(const Game& game) const;
    int provenHostsFirst(const Game& game, const Registrant& guest) const;
    int theEarliestInLineHosts(const Game& game, const Registrant& guest) const;
    int unprovenHostsLast(const Game& game, const Registrant& guest) const;
    void placeEarnedOnce(Registrant& registrant);
    void toldToHostIsAHost(int hostSlot);
    bool aGuestOncePerJoinTime(const Registrant& registrant) const;
    bool notToTheSameHostAgain(const Registrant& guest, const Registrant& host) const;
    int roomOfAHost(const Registrant& host) const;
    void arrivalsAreNamed(Registrant& host, int change);
    bool aSilentProvenHostIsFull(const Registrant& host, const GuestOfHost& guest) const;
    bool aNetworkThatDidNotComeIsKeptAway(const Registrant& guest, const Registrant& host) const;
    bool probationNeedsTwoNetworks(const Registrant& host) const;
    void aFailedMatchCountsAgainstTheSilent(const GuestSent& sent, bool bNamedNoShow, double now);
    void countFailedMatch(uint32_t ip, double now);
    bool neitherFailedMore(const Registrant& a, const Registrant& b) const;
    void aHostAtOnceShowsItsGame(int slot, double now);
    void fallSilent(int slot, double now);

    // Whether the registrant in line may go as a guest.
    bool mayGoAsGuest(const Registrant& registrant) const;
    bool takesGuests(const Registrant& host) const;
    // Whether the guest may go to the host, by the rules about that pair.
    bool mayGoTo(const Registrant& guest, const Registrant& host) const;
    // The first of the registrants listed that the guest may be sent to;
    // -1 when none.
    int firstFor(const std::map<long, int>& listed, const Registrant& guest) const;
    // The host the guest goes to, by the rules above; -1 when none.
    int hostFor(const Game& game, const Registrant& guest) const;
    TurnOrder<HostInTurn>& turnsOf(const Registrant& host) const;
    void pair(int hostSlot, int guestSlot, double now);
    // Follows a guest sent: the handle and serial it is followed by.
    std::pair<FollowedHandle, long> sendGuestTo(int hostSlot, uint32_t guestIP, double now);
    // A session left the server: a registrant, or a guest sent.
    void onLeave(const NetAddress& from, double now);
    // The guest no longer holds a place on its way to its host.
    void arrivedOrJudged(Registrant& host, GuestOfHost& guest);
    void rerank(uint32_t ip);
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
    // Puts the registrant into the lists of its game that its state asks
    // for.
    void place(int slot);
    void unplace(Registrant& registrant);
    // Keeps _pairable up to date with the game, and drops it when empty.
    void review(Games::iterator game);
    void reviewGamesOf(uint32_t ip);
    void touch(int slot);
    void unlink(int slot);
    // Forgets a registrant: it leaves every list, its place and its slot.
    void forget(int slot);
    void rememberHost(uint64_t endpoint);
    void unrememberHost(uint64_t endpoint);
    void rememberGuest(uint64_t guest, uint64_t host, std::pair<FollowedHandle, long> followed,
                       double now);
    void forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle);
    static uint64_t endpoint(const NetAddress& address);
    static uint32_t ipOf(uint64_t endpoint) { return uint32_t(endpoint >> 16); }

    // Whether a line about the sender may be logged now.
    bool mayLogAbout(const NetAddress& sender, double now);
    void reportSuppressed(double now);

    void sendRegistered(const NetAddress& to);
    void sendError(const NetAddress& to, const char* text);
    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner);
    void logLine(const char* format, ...) __attribute__((format(printf, 2, 3)));

    const Settings _settings;
    MatchmakerOutput& _output;
    // The time of the datagram or the passing of time at hand.
    double _now = 0.0;
    // Registrants live in slots that are used again once they are forgotten.
    std::vector<Registrant> _slots;
    std::vector<int> _freeSlots;
    std::unordered_map<uint64_t, int> _byEndpoint;
    SharedPlaces<int> _seats;
    // The guests on their way to each host's address, of another address:
    // the hosts' networks take turns by them.
    AddressShares _onTheirWay;
    // The games that list registrants of each /16, and how many, so that what
    // the /16 holds on its way or of failed matches is followed in them.
    struct InPlaceOrder {
        bool operator()(Games::iterator a, Games::iterator b) const {
            return &a->second < &b->second;
        }
    };
    std::unordered_map<uint32_t, std::map<Games::iterator, int, InPlaceOrder>> _gamesOf;
    // The hosts remembered though not registrants.
    SharedPlaces<uint64_t> _rememberedHosts;
    std::unordered_map<uint64_t, SharedPlaces<uint64_t>::Handle> _rememberedAt;
    Games _games;
    // The games that can pair somebody, by their newest guest's place: the
    // newest of them all is the next guest.
    std::map<long, Games::iterator> _pairable;
    // Every guest sent, until its join time is over; the oldest first in
    // _followedAt.
    SharedPlaces<GuestSent> _followed;
    std::deque<FollowedAt> _followedAt;
    long _nextSerial = 0;
    std::deque<HostDeadline> _probations;
    std::deque<HostDeadline> _keepingAway;
    std::deque<HostDeadline> _gamesDue;
    // The failed matches counted against each network, and when, the oldest
    // first.
    AddressShares _failedMatches;
    std::deque<std::pair<double, uint32_t>> _failedAt;
    // The guests sent within the retry time, the oldest first in
    // _recentAt, and the last of them for each guest.
    SharedPlaces<RecentGuest> _recentGuests;
    std::deque<RecentAt> _recentAt;
    std::unordered_map<uint64_t, SharedPlaces<RecentGuest>::Handle> _lastHostOf;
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
