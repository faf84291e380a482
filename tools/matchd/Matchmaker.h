#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <queue>
#include <unordered_map>
#include <utility>
#include <vector>

#include "AddressShares.h"
#include "GameIndex.h"
#include "MatchRules.h"
#include "ReaderPlaces.h"
#include "ReadingEvidence.h"
#include "SharedPlaces.h"
#include "SlotList.h"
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
    // What a match came to, of the kind named ("match came"), once judged:
    // counted, so that a flood of matches with senders that never answer
    // shows to the operator however few of its lines are written.
    virtual void judged(const char* kind) { (void)kind; }
};

// The matchmaking server, without its socket: it takes each datagram with
// its sender and the time, keeps what the sessions showed, asks the rules
// (MatchRules) what follows, and answers through its output.
//
// What it keeps
// - Registrants: each session that registered, in a place of its own. The
//   places are at most the capacity (ReaderPlaces): a newcomer takes the
//   place of one that showed least of itself (heartbeats that guess, then a
//   registration that has not shown that it reads, then reading), and one
//   whose game a guest of another address got into gives way only to its
//   like. Registrations go in the order they came; among readers, the rule
//   of AddressShares names who goes where a crowd crowds, and else the one
//   heard from longest ago goes.
// - What each registration showed of its reading (ReadingEvidence), from the
//   interval it was told and the heartbeats that kept it or missed it.
// - Standings: for each address whose player reacted to a failed match as
//   a session does, the step it stands at and the hosts it could not join,
//   which its next registrations take up (MatchRules::standingAfter).
// - Remembered places: a host whose running game fell silent (a full game
//   says nothing), for as long as a game lasts, and a registrant whose place
//   went to another, for the forget time: its next heartbeat brings it back
//   as it was, when room allows. They are shared as the places are, and go
//   with the game they stand for: its leave, or its time.
// - The guests sent, followed until each is judged, and the recent ones, so
//   that a guest whose match was lost comes back as it was (a heartbeat
//   that crossed its match on the way shows nothing of that).
//
// Pairing
// The sessions wait in one line for each game (GameIndex), and are paired
// once they have shown that they read the replies (a forged registration
// never does, and a lucky guess does once), while they are still heard
// from: one whose next two heartbeats are overdue leaves the lists until it
// is heard again, so that a lucky guess that says nothing after it is
// paired within two of its intervals or never. The newest reader in line is
// the next guest; it goes, by the rules, to a new
// host that reads while nobody in line may host it, else to a proven host
// with room in the turns of their networks, else to the earliest in line,
// else to an unproven host with room; a running host has one guest of
// another address on its way at a time. A registrant told to host counts as a
// host for its guest's join time, whatever it sends meanwhile, and takes
// more guests only once its game runs; after its match a registrant goes to
// the back of the line. While standings count (MatchRules::standingsCount:
// guesses win matches, or heartbeats that miss show them made), a guest
// goes only to a host of its own standing, one of a higher standing whose
// game a guest got into, or one that has waited its patience in line, heard
// waiting since.
//
// Judging a guest sent
// A guest is on its way from its match until its host's count names it,
// until the host falls silent with it in its last place, or until it is
// judged: at the end of its join time, or at once when it quits (it leaves
// before its tries could end, or says it still waits by a heartbeat that
// misses its interval), or when the guests followed from its network fill
// their share. What each side did (MatchRules::GuestFacts) gives the
// outcome, a quit first, and the rules say whom it blames:
// - a failed match counts against the network of each side blamed, and a
//   host blamed rests;
// - a side that failed its match having shown that it reads may have
//   guessed its interval: what it showed counts no more, and where it said
//   nothing of its match (a lucky guess never read it; a player whose match
//   a link lost still waits and says so) its failure counts towards guesses
//   winning matches;
// - a side that left as its wait ended reacted to its match as only a
//   reader of it could: its address stands a step up in its next
//   registrations;
// - a guest whose outcome is unknown may still hold its host's last place
//   (MatchRules::mayHoldItsPlace): the game counts as full until it
//   reports.
//
// Registrants that leave, or send nothing for the forget time, are
// forgotten. A heartbeat is logged only when it changes its registrant's
// state, and every line about a sender is held to a bounded rate for that
// sender (SenderLogLimiter).
//
// Times are seconds on a clock that never goes back. A heartbeat's work does
// not grow with the number of registrants: a newcomer's partner is looked
// up in the game's lists, and a search looks at MOST_LOOKED_AT candidates of
// a list at most. Registrants in line that may pair do so at once, so a
// line holds only registrants that may not pair with each other, which a
// newcomer passes over.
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

    // Places remembered for each registrant place. Under a flood of forged
    // registrations, the registrations that said nothing since give way in
    // the order they came, in the places and then in the memories: a player
    // is remembered for capacity * (1 + this) registrations of the flood,
    // and needs it until its first heartbeat, an interval and a round trip
    // after its registration (28.5 + 2.4 s at the defaults). So at the
    // default capacity a flood of about 2,000 registrations a second costs
    // no player its place (BM_MatchmakerRandomSourceFlood: some 55 MiB held
    // when full).
    static constexpr int REMEMBERED_PER_PLACE = 16;
    // Senders whose lines the log keeps apart: more than register in one
    // window of the limiter on a busy server.
    static constexpr size_t LOGGED_SENDERS = 1024;
    // Guests followed through their join time at most, as many as the
    // capacity's games take.
    static constexpr int GUESTS_FOLLOWED_PER_REGISTRANT = 3;
    // Hosts an address could not join, remembered with its standing: a
    // player on a slow link may try again and again while another waits.
    static constexpr size_t HOSTS_NOT_JOINED = 3;

    Matchmaker(const Settings& settings, MatchmakerOutput& output);
    Matchmaker(const Matchmaker&) = delete;
    Matchmaker& operator=(const Matchmaker&) = delete;

    // One datagram, ready to read, from datagram.address.
    void receive(Packet& datagram, double now);
    // What the passing of time does: forgets the registrants silent for
    // longer than the forget time (remembering the hosts among them) and
    // those that showed no game they were to host, judges the guests past
    // their join time, ends rests and memories, and logs how many lines
    // about each sender were held back.
    void advance(double now);

    size_t registrantCount() const { return _byEndpoint.size(); }
    // The candidates the searches for hosts have looked at since it began:
    // a heartbeat's work, which a benchmark and a test read.
    uint64_t candidatesLookedAt() const { return _lookedAt; }

private:
    using Message = MasterServerMessage;
    using Outcome = MatchRules::Outcome;
    using GameRef = GameIndex::GameRef;
    using Seat = ReaderPlaces<int>::Seat;

    // A guest sent to a host, followed until it is judged: when, to which
    // registrant, between which addresses, and what each side did.
    struct GuestSent {
        double sent;
        int slot;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        uint64_t hostEndpoint;
        uint64_t guestEndpoint;
        // When the host's match went out: a host told to host from the line
        // gets it HOST_MATCH_DELAY after its guest.
        double hostMatchAt;
        // Each side's standing, and what it had shown, when it was sent.
        int guestStanding = 0;
        int hostStanding = 0;
        Shown guestShown = Shown::REGISTERED;
        Shown hostShown = Shown::REGISTERED;
        // The guest went to an unproven running host.
        bool bToUnproven = false;
        MatchRules::GuestFacts facts;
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
        GameRef unprovenGame;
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
        ReadingEvidence evidence;
        // A match was sent to it since its last heartbeat: its next report
        // is timed by that. When the match it was told to host by was sent.
        bool bMatchSent = false;
        double matchSentAt = -1.0;
        // A guest of another address came to its game: it read its match.
        bool bReadByGuest = false;
        // The steps it reacted to failed matches by, carried from its
        // address's last tries (standingAfter).
        int standing = 0;
        // Its address's last try reacted to its match as only its reader
        // could (MatchRules::reactionShowsItRead): it reads until a
        // heartbeat of its own guesses, or it fails a match.
        bool bReadItsLastMatch = false;
        // The matches it failed by its silence in this registration.
        int matchesFailed = 0;
        // Told to host from the line, its guest was judged before its wait
        // for that guest could end: when its match came (negative: no
        // reaction is due), its standing then, and whether its leave as the
        // wait ends shows it read the match.
        double reactionDueFrom = -1.0;
        int reactionStanding = 0;
        bool bReactionShowsRead = false;
        // Unique to this registrant, so that what is kept about it for later
        // tells it from a later one in its slot (-1 once forgotten).
        long id = 0;
        Seat seat;
        // Its place in line: the higher, the later.
        long place = 0;
        // In line for a partner.
        bool bWaiting = false;
        // When it could first take a guest, in line or hosting.
        double waitingSince = 0.0;
        // A check of whether it is still heard from is due (_overdueChecks).
        bool bOverdueCheck = false;
        // Registered to be matched since its last match.
        bool bAsksForMatch = false;
        // Asked to host at once and has shown no game since: by when it
        // shows one (MatchRules::showsGameBy), else negative.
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
        // A guest of another address came to its game, and one of the two
        // had shown that it reads.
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
        GameIndex::Listing listing;
        SlotLinks byLastSeen;
        SlotLinks ofNetwork;

        bool reads() const {
            return bReadByGuest || evidence.reads() || (bReadItsLastMatch && !evidence.guesses());
        }
        Shown shown() const {
            return bReadByGuest         ? Shown::PROVEN
                   : reads()            ? Shown::READS
                   : evidence.guesses() ? Shown::GUESSES
                                        : Shown::REGISTERED;
        }
    };
    using ByLastSeen = SlotList<Registrant, &Registrant::byLastSeen>;
    using OfNetwork = SlotList<Registrant, &Registrant::ofNetwork>;

    // A place remembered though its holder is no registrant: a running game
    // that fell silent, or a registrant whose place went to another.
    struct RememberedPlace {
        uint64_t endpoint = 0;
        long serial = 0;
        bool bProven = false;
        bool bReadByGuest = false;
        ReadingEvidence evidence;
        // What its last report said, so that the next is judged by it.
        int players = 0;
        int most = 0;
        bool bInGame = false;
        int standing = 0;
        int matchesFailed = 0;
    };
    // A match held back for a host told to host from the line.
    struct HeldMatch {
        double due;
        NetAddress to;
        Message::Match match;
        // The host, while it is the same registrant (slot and id).
        int slot;
        long id;
    };
    // When a remembered place is forgotten.
    struct MemoryEnd {
        double end;
        Seat seat;
        long serial;
    };
    // When a guest followed or a deadline of a host ends.
    struct Due {
        double end;
        int handle;
        long serial;
    };
    struct EndsLater {
        bool operator()(const Due& a, const Due& b) const { return a.end > b.end; }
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
        // What it showed of its reading, and its standing and the matches
        // it failed by its silence, so that it comes back as it was should
        // its match be lost.
        ReadingEvidence evidence;
        int standing;
        int matchesFailed;
    };
    // The standing an address's players take into their next registrations,
    // and the hosts they could not join, the newest in turn.
    struct Standing {
        uint32_t ip;
        int standing;
        // Its last try's reaction showed that it read its match: its next
        // registration takes that.
        bool bReadItsMatch;
        // The round trip its last reacting try's heartbeats showed (negative:
        // none), from which its next registration's first heartbeat is timed.
        double roundTrip;
        long serial;
        std::array<uint64_t, HOSTS_NOT_JOINED> hosts;
        size_t newestHost;
    };
    static constexpr uint64_t NO_ENDPOINT = ~uint64_t(0);

    // ---- the events ---------------------------------------------------------

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now);
    void onInGame(int slot, const Message::Heartbeat& heartbeat, double now);
    void onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer, double now);
    void answer(int slot, double now);
    void onWaiting(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                   ReadingEvidence::Heard heard);
    // A session left the server: a registrant, or a guest sent.
    void onLeave(const NetAddress& from, double now);

    // ---- registrants and their places -------------------------------------

    // The sender's slot; -1 for a stranger.
    int find(const NetAddress& from) const;
    // Whether the heartbeat is one the registrant's session sends an
    // interval after its last.
    static bool isTimedByItsInterval(const Registrant& registrant,
                                     const Message::Heartbeat& heartbeat);
    // Whether a waiting heartbeat from a guest's endpoint may have left
    // before its match came, and tells nothing of it.
    bool crossedItsMatchAsGuest(uint64_t at, const Message::Heartbeat& heartbeat,
                                double now) const;
    // Gives the newcomer a place and a slot, as it was when it is
    // remembered, having heard the heartbeat; -1 when the place is
    // refused. heard: what the heartbeat that brought it back showed.
    int admit(const NetAddress& from, const Message::Heartbeat& heartbeat, double now,
              ReadingEvidence::Heard& heard);
    // Its place follows what it shows.
    void reseat(int slot);
    ReadingEvidence::Heard hearFrom(Registrant& registrant, const Message::Heartbeat& heartbeat,
                                    double now);
    // Forgets a registrant: it leaves every list, its place and its slot.
    void forget(int slot, double now);

    // ---- pairing ------------------------------------------------------------

    bool guessesWin() const;
    bool keepsItsMatches(uint32_t ip) const;
    bool mayGoAsGuest(const Registrant& registrant) const;
    // In line and still heard from (MatchRules::stillHeardUntil).
    static double stillHeardUntil(const Registrant& registrant);
    bool isInLine(const Registrant& registrant) const;
    bool mayGoTo(const Registrant& guest, const Registrant& host) const;
    int roomOf(const Registrant& host) const;
    bool mayTakeGuests(const Registrant& host) const;
    // Pairs until nobody can be paired: the newest guest of all goes first.
    void matchWaiting(double now);
    // The host the guest goes to, by the rules; -1 when none.
    int hostFor(const GameIndex::Game& game, const Registrant& guest) const;
    int newHostFor(const GameIndex::Game& game, const Registrant& guest) const;
    int unprovenHostFor(const GameIndex::Game& game, const Registrant& guest) const;
    static bool hasGuestOnItsWay(const Registrant& host);
    // The first of the registrants listed that the guest may be sent to;
    // -1 when none among the first MOST_LOOKED_AT.
    int firstFor(const std::map<long, int>& listed, const Registrant& guest) const;
    // The first in turn that fit accepts and the guest may go to; -1 when
    // none among the first MOST_LOOKED_AT.
    template <class Fit>
    int firstInTurn(const TurnOrder<GameIndex::HostInTurn>& turns, const Registrant& guest,
                    Fit fit) const;
    void pair(int hostSlot, int guestSlot, double now);
    // Sends the host's match MatchRules::HOST_MATCH_DELAY after its
    // guest's.
    void holdMatch(int hostSlot, const Registrant& guest, double now);
    void toldToHost(int hostSlot);
    // Follows a guest sent: the handle and serial it is followed by.
    std::pair<FollowedHandle, long> sendGuestTo(int hostSlot, const Registrant& guest, double now);

    // ---- the lists ----------------------------------------------------------

    // Where the registrant's state asks that it be listed.
    GameIndex::Listing listingFor(const Registrant& registrant);
    // Puts the registrant into the lists its state asks for.
    void place(int slot);
    void unplace(int slot);
    // Takes the registrant out of its game's guests: it was found unfit to
    // go as a guest.
    void unlistGuest(int slot);
    // Whether the game's newest guest may be paired now.
    void review(GameRef game);
    // The hosts of the address's networks take their turns anew.
    void rerank(uint32_t ip);
    // The registrants of the address's /16 are placed anew, or their games
    // looked at again.
    void replaceNetwork(uint32_t ip);
    void reviewGamesOfNetwork(uint32_t ip);
    void placeEveryone();
    void joinLine(Registrant& registrant);
    void becomeHost(int slot);
    void stopHosting(int slot);

    // ---- judging guests -------------------------------------------------------

    // A host's report names its guests come or not come.
    void nameGuests(Registrant& host, int change, double now);
    // Its address registered again: the newest guest it was sent as, while
    // it is followed, did not get in.
    void registeredAgain(uint32_t ip);
    // The guest is no longer on its way to its host.
    void offItsWay(Registrant& host, GuestOfHost& guest);
    // Lets the guests past their join time, the ended rests, memories and
    // checks and the hosts at once that showed no game go.
    void expire(double now);
    // Judges the guest by what each side did, and lets it go.
    void judge(const GuestSent& sent, double now);
    // A host whose guest was judged before its own wait for the guest could
    // end still reacts as that wait ends, once the guest's record is gone.
    void noteReactionDue(const GuestSent& sent, Registrant* host);
    // Judges the followed guest now: one side left, or its place is
    // needed.
    void judgeNow(FollowedHandle handle, double now);
    // A side of the guest sent left: whether before its wait could end, or
    // as it ended, when its standing steps up.
    void sideLeft(GuestSent& sent, bool bGuest, const ReadingEvidence& evidence, double now);
    // What a guest's datagram from its endpoint, after its match, says; one
    // that quit is judged at once.
    void guestCameBack(const NetAddress& from, bool bRegistration, ReadingEvidence::Heard heard,
                       double now);
    // A side failed its match: counted, and a reader loses what it showed;
    // a silent reader's failure counts towards guesses winning matches.
    void sideFailed(const GuestSent& sent, bool bGuest, bool bSilent, double now);
    void standsAt(uint32_t ip, int standing, bool bReadItsMatch, double roundTrip);
    // Whether the address's last try showed that it read its match; its
    // next registration takes that, once.
    bool takesReadingOf(uint32_t ip);
    int standingOf(uint32_t ip) const;
    // The round trip the address's last reacting try showed, 0 when none.
    double roundTripOf(uint32_t ip) const;
    // Whether a player of the address could not join the host lately.
    bool couldNotJoin(uint32_t ip, uint64_t host) const;
    void countFailedMatch(uint32_t ip, double now);
    // The place and the lists of everyone follow a change of whether
    // standings count.
    void pairingChanged(bool bStandingsCountedBefore);
    // Notes a reader's failure, or its claim that its match was lost, towards
    // guesses winning matches.
    void readerFailed(double now);
    bool standingsCount() const;
    // Times of what counts its newest few (reader failures, guesses missed):
    // the oldest gives way to the newest beyond the most kept, and each
    // leaves once it is older than the memory.
    static void noteNewest(std::deque<double>& times, int most, double now);
    static void forgetBefore(std::deque<double>& times, double since);
    void keepAway(int slot, uint32_t network, double now);
    // What the match came to, as the log's summary counts it: by the side
    // that never answered, and what it had shown.
    static const char* judgedAs(const GuestSent& sent, Outcome outcome, bool bGuestSilent,
                                bool bHostSilent);
    void rest(int slot, double now);

    // ---- memories -------------------------------------------------------------

    // Remembers a registrant that is forgotten: a running game for as long
    // as a game lasts, else for the forget time.
    void remember(const Registrant& registrant, bool bGame, double now);
    void unremember(uint64_t endpoint);
    const RememberedPlace* rememberedAt(uint64_t endpoint) const;
    void rememberGuest(const Registrant& guest, uint64_t host,
                       std::pair<FollowedHandle, long> followed, double now);
    void forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle);
    const RecentGuest* recentGuest(uint64_t endpoint) const;
    GuestSent* followedOf(const RecentGuest& recent);
    GuestSent* followedOf(const GuestOfHost& guest);
    static uint64_t endpoint(const NetAddress& address);
    static uint32_t ipOf(uint64_t endpoint) { return uint32_t(endpoint >> 16); }

    // ---- replies and lines ------------------------------------------------------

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
    ReaderPlaces<int> _seats;
    // The registrants by their last heartbeat, the silent first.
    ByLastSeen _byLastSeen;
    // The registrants of each /16, so that they are placed anew when their
    // network's failed matches change its kind.
    std::unordered_map<uint32_t, OfNetwork> _ofNetwork;
    // The guests on their way to each host's address, of another address:
    // the proven hosts' networks take turns by them.
    AddressShares _onTheirWay;
    // The failed matches counted against each network, and when, the oldest
    // first.
    AddressShares _failedMatches;
    std::deque<std::pair<double, uint32_t>> _failedAt;
    GameIndex _games{_onTheirWay, _failedMatches};
    // The places remembered, and when each memory ends (games and places
    // apart, each in the order they began).
    ReaderPlaces<RememberedPlace> _remembered;
    std::unordered_map<uint64_t, Seat> _rememberedAt;
    std::deque<MemoryEnd> _gamesRememberedUntil;
    std::deque<MemoryEnd> _placesRememberedUntil;
    long _nextMemory = 0;
    // The matches held back for hosts told to host, the oldest first.
    std::deque<HeldMatch> _heldMatches;
    // Every guest sent, until it is judged; the oldest first in _followedAt.
    SharedPlaces<GuestSent> _followed;
    std::deque<Due> _followedAt;
    // The guests sent into their hosts' last places, by when their hosts
    // report unless they are full.
    std::deque<Due> _lastPlacesDue;
    long _nextSerial = 0;
    // The ends of hosts' rests, of their keeping a network away, and the
    // times by which hosts at once show their games, by slot and id.
    std::deque<Due> _rests;
    std::deque<Due> _keepingAway;
    std::deque<Due> _gamesDue;
    // When registrants in line, or hosting, have waited out their patience
    // for a partner of their standing.
    std::deque<Due> _patienceEnds;
    // When registrants in line are no longer heard from unless they were
    // meanwhile (MatchRules::stillHeardUntil), the soonest first: at most one
    // for each, which leaves its lists then.
    std::priority_queue<Due, std::vector<Due>, EndsLater> _overdueChecks;
    // When readers failed matches by their silence or said their matches
    // were lost, the oldest first: the newest READER_FAILURES, which tell
    // whether guesses win.
    std::deque<double> _readerFailures;
    // When heartbeats missed an interval they could have kept, the oldest
    // first: the newest GUESSES_MISSED, which tell whether guesses are made.
    std::deque<double> _guessesMissed;
    // The standings of addresses, each until its retry time is over.
    SharedPlaces<Standing> _standings;
    std::unordered_map<uint32_t, SharedPlaces<Standing>::Handle> _standingAt;
    std::deque<Due> _standingsUntil;
    long _nextStanding = 0;
    // The sender of the datagram at hand: a match it brings at once goes
    // out at a time it knows.
    uint64_t _pairingBy = NO_ENDPOINT;
    // The addresses whose guest did not get into an unproven host, each
    // until its retry time is over.
    std::unordered_map<uint32_t, double> _failedAtUnproven;
    std::deque<std::pair<double, uint32_t>> _failedAtUnprovenAt;
    // The guests sent within the retry time, the oldest first in
    // _recentAt, and the last of them for each guest.
    SharedPlaces<RecentGuest> _recentGuests;
    std::deque<Due> _recentAt;
    std::unordered_map<uint64_t, SharedPlaces<RecentGuest>::Handle> _lastHostOf;
    long _nextGuestNumber = 0;
    long _nextId = 0;
    long _nextPlace = 0;
    mutable uint64_t _lookedAt = 0;
    // The reply being written, its buffer kept from one reply to the next.
    Packet _reply;
    // Holds back the lines about each sender.
    SenderLogLimiter _logLimiter{LOGGED_SENDERS};
};
