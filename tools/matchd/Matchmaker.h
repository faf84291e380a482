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
    // A datagram refused or dropped, of the kind named ("full"): counted,
    // whether its line is logged or not.
    virtual void refused(const char* kind) { (void)kind; }
};

// The matchmaking server's rules, without its socket: it takes each datagram
// with its sender and the time, and answers through its output.
//
// What an honest session sends
// The rules start from what the game's session sends, and weigh that alone:
// - It registers by a heartbeat that asks for a reply, again 3 s later while
//   none came. Waiting for a match, it sends a heartbeat each interval the
//   registered reply gave it.
// - Told to host, it waits 5 s for its guest; told to join, it tries its host
//   3 s after the match and gives up 5 s later. A session whose game does not
//   begin stops, and every session that stops leaves the server. So a guest
//   whose game did not begin leaves within 9 s of its match, and one whose
//   game began says nothing until its game ends, hours later maybe.
// - A running game with room reports its players a second after each join
//   or leave, 5 s after each match, and each interval. A full game says
//   nothing: a game of two places (the game's default) is full once its
//   guest is in, and says nothing until a player leaves.
// Silence the game prescribes is never held against a player. A no-show, a
// host that lets nobody in and a guest that did not get in are named from
// what the sessions do send: a guest's leave within its join time, a host's
// report of room without a guest that could have come.
//
// The rules are the functions below marked "Rule". Each is a "may"
// predicate, or a query named after what it returns; its comment in
// Matchmaker.cpp gives its reason. The events call them and change the
// state. fuzz/fuzz_matchd.cpp holds a plain model of these rules that the
// fuzz target checks the matchmaker against: a change of a rule changes the
// model with it.
//
// Who comes in
// - mayComeIn: a stranger comes in by the game's registration, answered
//   "registered" with its interval, or "error" for another product. Else only
//   a host it remembers (a game that fell silent, or a host at once whose
//   first report was lost) by its in-game heartbeat, and a guest it sent
//   whose match was lost, by its waiting heartbeat.
// - intervalOf, meetsItsInterval: each registrant is told an interval of its
//   own; a heartbeat that keeps it shows that its sender reads the server's
//   replies, as a sender whose source address is forged cannot.
// - registrantThatGivesWay: the registrant places are at most the capacity,
//   shared by the rule of AddressShares; once nobody holds more than a
//   newcomer's network, the oldest registrant that has not shown that it
//   reads the replies gives way.
// - mayBeAnsweredNow: a repeated registration is answered at most once in
//   REGISTERED_REPLY_SPACING.
// - countsHeld: player counts are held to what the game allows.
//
// Pairing. The sessions wait in one line for each game (the product, the
// kind of game and, for a friends game, its keyword). The running hosts
// with room wait in turns: proven hosts (a guest of another address came
// to them) by the guests on their way to their networks, unproven ones by
// the failed matches of their networks.
// - newestGuest: the newest registrant in line is the next guest.
// - newHostFor: while nobody in line may host it, it goes to an unproven
//   host with room that shows it reads the replies, of a /16 that failed no
//   match within NO_SHOW_MEMORY, with no guest on its way, in turns, while
//   the game's unproven hosts have fewer than UNPROVEN_GUESTS_AT_ONCE
//   guests on their way.
// - provenHostFor: else it goes to a proven host with room, in turns.
// - earliestInLineFor: else the earliest other registrant in line hosts it.
// - unprovenHostFor: else an unproven host with room, in turns, those that
//   showed they read the replies first, while the game's unproven hosts
//   have fewer than UNPROVEN_GUESTS_AT_ONCE guests on their way, and the
//   guest's address has not failed to get into one within
//   GUEST_RETRY_TIME.
// - mayGoAsGuest: a sender goes as a guest at most once in a join time,
//   and while the guests followed have room for its network.
// - mayGoTo: a guest does not go to the host it was last sent to within
//   GUEST_RETRY_TIME, nor to a host its /16 did not come to within
//   NO_SHOW_MEMORY, nor to a registrant that keeps its matches unlike it
//   (keepsItsMatches).
// - roomOf: a host's room is its free places, as it reported them, less its
//   guests on their way; within a join time the guests sent to it count
//   against the fewest players it reported since.
// - mayTakeGuests: a host takes guests while its game runs with room and it
//   does not rest for a guest that did not get in.
// A registrant told to host counts as a host for its guest's join time,
// whatever it sends meanwhile, and takes more guests only once its game
// runs; after its match a registrant goes to the back of the line.
//
// Judging a guest sent. A guest is on its way from its match until its
// host's count names it, until the host falls silent with it in its last
// place, or until it is judged. It is judged at the end of its join time,
// or once it left, by outcomeOf:
// - arrivalsNamed: the players a host reports more name its guests on
//   their way only when they are as many; fewer, or a count that went down,
//   name nobody. A report of room at least NAMED_AFTER seconds after a
//   guest's sending that does not name it names it as not come.
// - outcomeOf: a guest that left, or whose address registered again,
//   within its join time did not get in, whatever its host's count said;
//   one whose host left did not come, unless it left too. A guest that
//   stayed came when its host's count named it, or when it took its host's
//   last place and the host said nothing since. A host whose guest did not
//   get in loses its proof and rests for HOST_REST; a guest that did not
//   come keeps its /16 away from that host; each failed match counts
//   against the network of the side that said nothing.
// - keepsItsMatches: a network that holds FAILING_MATCHES failed matches
//   within NO_SHOW_MEMORY is paired only with such networks.
// - mayPairWithoutReading: while SILENT_FAILURES matches or more within
//   SILENT_MEMORY failed by a side that said nothing, wherever they came
//   from, a registrant is paired, and an unproven host sent guests, only
//   once it has shown that it reads the replies.
// - mayBeRemembered: a host whose game runs is remembered when it falls
//   silent or is forgotten, for as long as a game lasts, within places
//   shared as the registrant places are: its in-game heartbeat brings it
//   back with its proof, so that a full game gets its next player when a
//   player leaves, however long it was full.
// - showsGameBy: a registrant that hosts at once shows its game within an
//   interval of its registration, a lost report given; else it is
//   forgotten, and remembered.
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
// hosts of a game in their turns by network (TurnOrder), so that a
// newcomer's partner is looked up rather than searched for, and a search
// looks at MOST_LOOKED_AT candidates of a list at most. Registrants in line
// that may pair do so at once, so a line holds only registrants that may not
// pair with each other, which a newcomer passes over.
class Matchmaker {
public:
    struct Settings {
        // Seconds between heartbeats, as the registered reply tells them at
        // most.
        double interval = 30.0;
        // Seconds of silence after which a registrant is forgotten.
        double forget = 90.0;
        // Registrants kept at most.
        int capacity = 4096;
        // Whence the registrants' intervals are drawn: the program draws it
        // from the system's randomness, so that nobody else knows them.
        uint64_t secret = 0;
    };

    // A running host with room reports 5 s after a match at the latest; a
    // second more for the match's way there and the report's way back.
    static constexpr double REPORT_AFTER_MATCH = 6.0;
    // A report this long after a guest's sending would count it had it come:
    // a guest tries its host 3 s after its match, and its host reports a
    // second after it joins.
    static constexpr double NAMED_AFTER = 5.0;
    // A guest sent to a host counts against its room and its network this
    // long, whatever the host reports, and is then judged: a guest whose
    // game did not begin has left by then.
    static constexpr double GUEST_JOIN_TIME = 15.0;
    // A registrant's interval lies within these shares of the server's
    // interval, below it by more than a round trip, so that a sender that
    // keeps the server's own does not keep its registrant's. One that comes
    // in while registrants must show they read the replies before they are
    // paired is told a short interval, so that it shows it soon.
    // Its next heartbeat keeps it when it comes at most INTERVAL_LATE after
    // one interval, or after two when one heartbeat was lost. The session
    // times that heartbeat from the registered reply: it comes after the
    // interval, the reply's way and its own (a round trip, a second at most
    // on the internet) and a frame or two of 10 ms, never before. So, timed
    // from the reply, the window opens EARLY_AFTER_REPLY before the interval
    // (the interval's rounding to the wire's float, the clocks' reading);
    // timed from an earlier heartbeat (a host's in-game reports, a guest
    // whose match was lost) it opens INTERVAL_EARLY before, as that one may
    // have been later than this.
    // A sender that does not read the reply guesses a gap, once for each
    // registration (a waiting heartbeat that misses ends its guessing): one
    // gap keeps a window of 1.02 s of the intervals, so 1 guess in 6 keeps
    // one of 22.5 to 28.5 s (1 in 5 when the window opened 0.25 s early),
    // and 1 in 4 one of 3 to 9 s, where the lost heartbeat's window of
    // 0.51 s at two intervals counts too (1 in 3 when it opened early). No
    // timing of one secret interval does much better: the window must hold
    // a round trip, the session reads one reply only, and a later heartbeat
    // is timed by the same secret, so it narrows nothing; a blind guess
    // keeps about 1.5 s of the longest interval, 28.5 s, at best (1 in 19).
    // Wider ranges reach toward that, but prove sooner the liars that do
    // read the replies, and the attack matrix's honest players lose to them.
    static constexpr double INTERVAL_LEAST = 0.75;
    static constexpr double INTERVAL_MOST = 0.95;
    static constexpr double QUICK_INTERVAL_LEAST = 0.1;
    static constexpr double QUICK_INTERVAL_MOST = 0.3;
    static constexpr double EARLY_AFTER_REPLY = 0.02;
    static constexpr double INTERVAL_EARLY = 0.25;
    static constexpr double INTERVAL_LATE = 1.0;
    // The guests on their way to a game's unproven hosts at once.
    static constexpr int UNPROVEN_GUESTS_AT_ONCE = 3;
    // Seconds a host whose guest did not get in takes no guests.
    static constexpr double HOST_REST = 60.0;
    // A failed match counts against its network this long, and a host keeps
    // a /16 whose guest did not come away this long.
    static constexpr double NO_SHOW_MEMORY = 60.0;
    // The failed matches within NO_SHOW_MEMORY that make a network one that
    // does not keep its matches.
    static constexpr int FAILING_MATCHES = 2;
    // The matches within SILENT_MEMORY that a side failed by saying nothing,
    // wherever they came from, from which on registrants are paired only
    // once they have shown they read the replies: long enough that the
    // griefers it keeps from the players do not come back meanwhile.
    static constexpr int SILENT_FAILURES = 2;
    static constexpr double SILENT_MEMORY = 300.0;
    // A player whose game did not begin tries again within this long.
    static constexpr double GUEST_RETRY_TIME = 60.0;
    // The least time between two answers to one registrant's registrations.
    static constexpr double REGISTERED_REPLY_SPACING = 1.0;
    // The candidates of one list a search for a guest's host looks at.
    static constexpr int MOST_LOOKED_AT = 16;
    // Senders whose lines the log keeps apart: more than register in one
    // window of the limiter on a busy server.
    static constexpr size_t LOGGED_SENDERS = 1024;
    // Guests followed through their join time at most, as many as the
    // capacity's games take.
    static constexpr int GUESTS_FOLLOWED_PER_REGISTRANT = 3;

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time (remembering the hosts among them) and
    // those that showed no game they were to host, judges the guests past
    // their join time, ends the rests of hosts, and logs how many lines
    // about each sender were held back.
    void advance(double now);

    size_t registrantCount() const { return _byEndpoint.size(); }
    // The candidates the searches for hosts have looked at since it began:
    // a heartbeat's work, which a benchmark and a test read.
    uint64_t candidatesLookedAt() const { return _lookedAt; }

private:
    using Message = MasterServerMessage;

    // What two registrants must have in common to play together: the kind
    // of game, the product and, for a friends game, the keyword; and whether
    // their networks keep their matches (keepsItsMatches), so that those
    // that do not wait apart.
    struct GameKey {
        bool bFriendsGame = false;
        std::string productId;
        std::string keyword;
        bool bKeepsMatches = true;
    };
    using GameView = std::tuple<bool, std::string_view, std::string_view, bool>;
    struct GameOrder {
        using is_transparent = void;
        static GameView view(const GameKey& key) {
            return {key.bFriendsGame, key.productId, key.keyword, key.bKeepsMatches};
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
    // guests in their turns, the proven ones apart.
    struct Game {
        // In line, and fit to go as a guest.
        std::map<long, int> guests;
        // In line, and so fit to host.
        std::map<long, int> hosts;
        TurnOrder<HostInTurn> provenWithRoom;
        // Unproven, those that showed they read the replies apart.
        TurnOrder<HostInTurn> unprovenReading;
        TurnOrder<HostInTurn> unprovenWithRoom;
        // The guests on their way to its unproven hosts.
        int unprovenGuests = 0;
        // When it can pair somebody, its newest guest's place, under which
        // _pairable lists it; else -1.
        long pairableAs = -1;
    };
    using Games = std::map<GameKey, Game, GameOrder>;

    // A guest sent to a host, followed until it is judged: when, to which
    // registrant, between which addresses, and what each side did.
    struct GuestSent {
        double sent;
        int slot;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        // The host's game ran when the guest was sent.
        bool bToRunningHost = false;
        // The guest took the host's last place.
        bool bLastPlace = false;
        // The host's count named it come, or named it not come.
        bool bCounted = false;
        bool bNamedNotCome = false;
        // The host reported since the guest's sending.
        bool bHostReported = false;
        // The host said it waits for a match: it never had this one.
        bool bHostWaits = false;
        // The guest went to an unproven running host.
        bool bToUnproven = false;
        // Each side left the server within the join time. The guest came
        // back: its address registered again, or it said it still waits.
        bool bHostLeft = false;
        bool bGuestLeft = false;
        bool bGuestBack = false;
    };
    using FollowedHandle = SharedPlaces<GuestSent>::Handle;
    // A guest sent to a host, as the host keeps it until it is judged.
    struct GuestOfHost {
        double sent = 0.0;
        long serial = 0;
        uint32_t ip = 0;
        FollowedHandle followed = SharedPlaces<GuestSent>::NONE;
        // On its way: neither named by the host's count, nor in the last
        // place of a host that fell silent, nor judged.
        bool bOnItsWay = true;
        // Its host's count named it come, or not come.
        bool bCounted = false;
        bool bNamedNotCome = false;
        // Its host's count named nobody while it was on its way.
        bool bUnnamed = false;
        // It counts in its host's network's turns: on its way, of another
        // address.
        bool bInTurns = false;
        // It counts against the guests to unproven hosts of the game it
        // was sent in, while it is on its way.
        bool bToUnproven = false;
        Games::iterator unprovenGame;
    };
    // What the evidence says of a guest sent, once judged.
    enum class Outcome { CAME, DID_NOT_GET_IN, DID_NOT_COME, NEITHER_KEPT_IT, UNKNOWN };

    struct Registrant {
        NetAddress address;
        // Its last registration, or its last in-game heartbeat; the game it
        // names holds it.
        Message::Heartbeat heartbeat;
        double lastSeen = 0.0;
        // When its registration was last answered.
        double lastAnswered = 0.0;
        bool bAnswered = false;
        // Its own interval, and the time from which its next heartbeat
        // keeps it: its answered registration (bTimedFromReply) or its last
        // heartbeat.
        double interval = 0.0;
        double lastHeard = 0.0;
        bool bTimedFromReply = false;
        // A heartbeat kept its interval, or its game let a guest in: it
        // reads the server's replies. A waiting heartbeat that missed it
        // shows it does not, until it registers again.
        bool bReadsReplies = false;
        bool bMissedItsInterval = false;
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
        // shows one (showsGameBy), else negative.
        double showsGameBy = -1.0;
        // Counts as a host: its game runs, or it was told to host a guest
        // whose join time is not over.
        bool bHost = false;
        // Its game runs: it reported it, or its guest came.
        bool bGameRuns = false;
        // What its game holds, as it last reported (its own player when it
        // was told to host), and the guests that came since.
        int players = 0;
        int most = 0;
        bool bProven = false;
        // A guest of it did not get in: it takes none until then.
        double restsUntil = -1.0;
        // The guests sent to it and not yet judged, oldest first, and the
        // fewest players it reported since the oldest of them was sent.
        std::vector<GuestOfHost> guests;
        int fewestPlayers = 0;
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
        bool bListedReading = false;
        long listedKey = 0;
        // Its neighbours in the list of registrants by last heartbeat, in
        // the list of those that have not shown they read the replies, and
        // among the registrants of its /16.
        int earlier = -1;
        int later = -1;
        int olderUnread = -1;
        int newerUnread = -1;
        bool bInUnread = false;
        int previousOf16 = -1;
        int nextOf16 = -1;
    };
    // A host remembered though not a registrant.
    struct RememberedHost {
        uint64_t endpoint = 0;
        bool bProven = false;
        bool bReadsReplies = false;
        double interval = 0.0;
    };
    // A guest followed, as the join times end in the order they began.
    struct FollowedAt {
        double sent;
        FollowedHandle handle;
        long serial;
    };
    // The end of a rest, of a network's keeping away from a host, or the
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
        // The guest's interval and the time it keeps it from, so that it
        // comes back as it was should its match be lost.
        double interval;
        double lastHeard;
    };
    struct RecentAt {
        double sent;
        SharedPlaces<RecentGuest>::Handle handle;
        long number;
    };

    static constexpr uint64_t NO_ENDPOINT = ~uint64_t(0);

    // ---- the rules (see the class comment) ----------------------------------

    bool mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const;
    double intervalOf(long id, bool bQuick) const;
    bool meetsItsInterval(const Registrant& registrant, double now) const;
    // The slot whose place goes to a newcomer of the address when the
    // places are full; -1 when none does.
    int registrantThatGivesWay(uint32_t newcomer) const;
    bool mayBeAnsweredNow(const Registrant& registrant, double now) const;
    static Message::Heartbeat countsHeld(const Message::Heartbeat& heartbeat);
    int newestGuest(const Game& game) const;
    int newHostFor(const Game& game, const Registrant& guest) const;
    int provenHostFor(const Game& game, const Registrant& guest) const;
    int earliestInLineFor(const Game& game, const Registrant& guest) const;
    int unprovenHostFor(const Game& game, const Registrant& guest) const;
    bool mayGoAsGuest(const Registrant& registrant) const;
    bool mayGoTo(const Registrant& guest, const Registrant& host) const;
    int roomOf(const Registrant& host) const;
    bool mayTakeGuests(const Registrant& host) const;
    // How many of the host's guests on their way a count that changed by
    // change names come: all of them or none.
    static int arrivalsNamed(const Registrant& host, int change);
    static Outcome outcomeOf(const GuestSent& sent);
    bool keepsItsMatches(uint32_t ip) const;
    bool mayPairWithoutReading() const;
    static bool mayBeRemembered(const Registrant& host);
    double showsGameBy(double now) const;

    // ---- the events ---------------------------------------------------------

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now);
    void onInGame(int slot, const Message::Heartbeat& heartbeat, double now);
    void onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer, double now);
    void onWaiting(int slot, const Message::Heartbeat& heartbeat);
    // A session left the server: a registrant, or a guest sent.
    void onLeave(const NetAddress& from, double now);
    // The sender's slot; -1 for a stranger.
    int find(const NetAddress& from) const;
    // Gives the newcomer a registrant place and a slot; -1 when the place is
    // refused.
    int admit(const NetAddress& from, double now);
    void hearFrom(Registrant& registrant, bool bWaitingHeartbeat, double now);
    void readsReplies(int slot);
    // A host's report names its guests come or not come.
    void nameGuests(Registrant& host, int change, double now);
    // Its address registered again: the newest guest it was sent as, while
    // it is followed, did not get in.
    void registeredAgain(uint32_t ip);

    // Pairs until nobody can be paired: the newest guest of all goes first.
    void matchWaiting(double now);
    // The host the guest goes to, by the rules; -1 when none.
    int hostFor(const Game& game, const Registrant& guest) const;
    // The first of the registrants listed that the guest may be sent to;
    // -1 when none among the first MOST_LOOKED_AT.
    int firstFor(const std::map<long, int>& listed, const Registrant& guest) const;
    // The first in turn that fit accepts and the guest may go to; -1 when
    // none among the first MOST_LOOKED_AT.
    template <class Fit>
    int firstInTurn(const TurnOrder<HostInTurn>& turns, const Registrant& guest, Fit fit) const;
    void pair(int hostSlot, int guestSlot, double now);
    void toldToHost(int hostSlot);
    // Follows a guest sent: the handle and serial it is followed by.
    std::pair<FollowedHandle, long> sendGuestTo(int hostSlot, uint32_t guestIP, double now);
    // The guest is no longer on its way to its host.
    void offItsWay(Registrant& host, GuestOfHost& guest);
    // Lets the guests past their join time, the ended rests and the hosts
    // at once that showed no game go.
    void expire(double now);
    // Judges the guest by what each side did, and lets it go.
    void judge(const GuestSent& sent, double now);
    // Judges the followed guest now: one side left, or its place is
    // needed.
    void judgeNow(FollowedHandle handle, double now);
    void countFailedMatch(uint32_t ip, double now);
    // A match failed by a side that said nothing.
    void countSilentFailure(double now);
    // Every registrant is placed anew: whether they may be paired before
    // they read the replies has changed.
    void placeEveryone();
    void keepAway(int slot, uint32_t network, double now);
    void rest(int slot, double now);
    void becomeHost(int slot);
    void stopHosting(int slot);
    // Joins the line at its back when it asks for a match.
    void joinLine(Registrant& registrant);
    // Takes the registrant out of its game's guests: it was found unfit to
    // go as a guest.
    void unlistGuest(int slot);
    // Puts the registrant into the lists of its game that its state asks
    // for.
    void place(int slot);
    void unplace(Registrant& registrant);
    // Keeps _pairable up to date with the game, and drops it when empty.
    void review(Games::iterator game);
    TurnOrder<HostInTurn>& turnsOf(const Registrant& host) const;
    // The hosts of the address's networks take their turns anew.
    void rerank(uint32_t ip);
    // The registrants of the address's /16 are placed anew: whether their
    // network keeps its matches has changed.
    void replaceNetwork(uint32_t ip);
    // Who the registrants of the address's /16 may be paired with has
    // changed: their games are looked at again.
    void reviewGamesOfNetwork(uint32_t ip);
    void touch(int slot);
    void unlink(int slot);
    void linkUnread(int slot);
    void unlinkUnread(int slot);
    void linkNetwork(int slot);
    void unlinkNetwork(int slot);
    // Forgets a registrant: it leaves every list, its place and its slot.
    void forget(int slot, double now);
    void rememberHost(const Registrant& host);
    void unrememberHost(uint64_t endpoint);
    void rememberGuest(const Registrant& guest, uint64_t host,
                       std::pair<FollowedHandle, long> followed, double now);
    void forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle);
    const RecentGuest* recentGuest(uint64_t endpoint) const;
    GuestSent* followedOf(const RecentGuest& recent);
    static uint64_t endpoint(const NetAddress& address);
    static uint32_t ipOf(uint64_t endpoint) { return uint32_t(endpoint >> 16); }

    // Whether a line about the sender may be logged now.
    bool mayLogAbout(const NetAddress& sender, double now);
    void reportSuppressed(double now);

    void sendRegistered(const Registrant& to);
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
    // The registrants that have not shown they read the replies, oldest
    // first.
    int _oldestUnread = -1;
    int _newestUnread = -1;
    // The registrants of each /16, so that they are placed anew when their
    // network's failed matches change its kind.
    std::unordered_map<uint32_t, int> _firstOf16;
    // The guests on their way to each host's address, of another address:
    // the proven hosts' networks take turns by them.
    AddressShares _onTheirWay;
    // The games that list hosts with room of each /16, and how many, so
    // that their turns follow what the /16 holds on its way.
    struct InPlaceOrder {
        bool operator()(Games::iterator a, Games::iterator b) const {
            return &a->second < &b->second;
        }
    };
    std::unordered_map<uint32_t, std::map<Games::iterator, int, InPlaceOrder>> _hostGamesOf;
    // The hosts remembered though not registrants.
    SharedPlaces<RememberedHost> _rememberedHosts;
    std::unordered_map<uint64_t, SharedPlaces<RememberedHost>::Handle> _rememberedAt;
    Games _games;
    // The games that can pair somebody, by their newest guest's place: the
    // newest of them all is the next guest.
    std::map<long, Games::iterator> _pairable;
    // Every guest sent, until it is judged; the oldest first in _followedAt.
    SharedPlaces<GuestSent> _followed;
    std::deque<FollowedAt> _followedAt;
    // The guests sent into their hosts' last places, by when their hosts
    // report unless they are full.
    std::deque<FollowedAt> _lastPlacesDue;
    long _nextSerial = 0;
    std::deque<HostDeadline> _rests;
    std::deque<HostDeadline> _keepingAway;
    std::deque<HostDeadline> _gamesDue;
    // The failed matches counted against each network, and when, the oldest
    // first.
    AddressShares _failedMatches;
    std::deque<std::pair<double, uint32_t>> _failedAt;
    // When matches failed by a side that said nothing, the oldest first.
    std::deque<double> _silentFailures;
    // The addresses whose guest did not get into an unproven host, each
    // until its retry time is over.
    std::unordered_map<uint32_t, double> _failedAtUnproven;
    std::deque<std::pair<double, uint32_t>> _failedAtUnprovenAt;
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
    mutable uint64_t _lookedAt = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
    // Holds back the lines about each sender.
    SenderLogLimiter _logLimiter{LOGGED_SENDERS};
};
