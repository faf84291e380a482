#pragma once

#include <cstdint>

#include "session/MasterServerMessage.h"

// The matchmaking server's rules, each a function of the facts it reads and
// nothing else, with its reason beside it in MatchRules.cpp. The Matchmaker
// keeps the facts and the indexes that find candidates fast, and asks these.
//
// What an honest session sends
// The rules start from what the game's session sends, and weigh that alone:
// - It registers by a heartbeat that asks for a reply, again 3 s later while
//   none came. Waiting for a match, it sends a heartbeat each interval the
//   registered reply gave it, timed from the reply.
// - Told to host, it waits 5 s for its guest; told to join, it tries its
//   host 3 s after the match, once a second, and gives up 5 s later. A
//   session whose game does not begin stops, and every session that stops
//   leaves the server.
// - A running game with room reports its players a second after each join
//   or leave, 5 s after each match, and each interval. A full game says
//   nothing: a game of two places (the game's default) is full once its
//   guest is in, and says nothing until a player leaves.
// - Its datagrams cross a real link: a round trip of up to two seconds, each
//   way late by up to a fifth of a second more or less than the others, and
//   some lost.
// Silence the game prescribes is never held against a player, and neither is
// what one late or lost datagram makes of it.
//
// What a sender that cannot read the replies can do
// Nothing on the wire tells who sent a datagram: a sender that forges its
// source addresses can send anything, from any address and port, at any
// time, as often as it likes. What it cannot do is read the replies, and so:
// - It cannot know its interval. Each registration is told one of its own,
//   drawn from a secret of the server's run (intervalOf), and a heartbeat
//   keeps it when its gap from the heartbeat before falls within a window of
//   HEARTBEAT_EARLY + HEARTBEAT_LATE (0.95 s) around one interval, or two
//   (keepsItsInterval). A blind guess of one gap keeps it at best once in
//   the range's width over that window: for the normal intervals (15.475 to
//   28.5 s at the defaults) 1 time in 13.7, for the short ones a
//   registrant is told while guesses do not win (3 to 9 s), where one gap
//   may hold one interval or two, 1 time in 4.2
//   (MatchRulesTest.aBlindGuessKeepsAnIntervalAtItsOdds); the server's own
//   interval keeps none of them. The same gap
//   keeps it again once kept: the later heartbeats of one registration add
//   nothing to what its first guess won, and only a new registration, with
//   a draw of its own, is a new guess. The draw is the registration's own
//   (its endpoint and its time): what other senders send changes no
//   player's interval.
// - It cannot act on a match when the server sends it. A session's
//   reactions to its match show that it read that match: a host told to
//   host leaves as its wait for its guest ends (HOST_WAITS_FOR_GUEST), a
//   guest as its tries end (GUEST_BACK_AFTER), each across its link. A
//   forger knows when to send them only where its own datagram brought the
//   match at once.
// From that, what one forged datagram may win at most:
// - A registration: a place among those that showed nothing, until newer
//   registrations take it; never a match, for nobody is paired before it
//   has shown that it reads.
// - A waiting heartbeat, or a running game's report timed by its interval:
//   one guess at its registration's interval, with the odds above: the
//   standing of a reader. A reader is paired once on it, and in line only
//   until its next two heartbeats are overdue (a forger that says nothing
//   more is paired within two of its intervals of its guess, or never): its
//   match fails, costs its side and takes what it showed; a running host
//   that read is sent one guest at a time until a guest got in. Sent as a
//   guest's "still waiting" that does not keep the interval, or before its
//   tries could end, it is that guest's failure.
// - A leave: the end of its own registration. Before its side's wait could
//   end, its side's failure; as it ends, a reaction only where the forger
//   could know its match's time; later, nothing, and a lucky reader's match
//   failed by its silence whatever it sends in its turn after it. A running
//   game waits for no match: its leave with a guest on the way is its
//   failure whenever it comes.
// So a forger wins at most one player's try for each lucky guess, and
// nothing otherwise. While guesses win matches (readers' matches fail by
// their silence, as a lucky guess's does and a player's whose match a link
// lost does not: it still waits and says so), registrants are told normal
// intervals,
// never the short ones whose odds are four times as good, and are paired
// only with registrants of their own standing: a player that reacted to
// its failed match keeps its standing, one step up, into its next
// registration, where it shows that it reads again. A forger climbs each
// step only by another lucky guess of a new registration's secret, so
// that at each step its readers are fewer by the odds, and the players of
// a standing find each other.
// How long an honest player waits to show that it reads: one interval after
// its registered reply on a link whose round trip fits the window, two and
// the round trip on a slower one (its first heartbeat then carries the
// round trip and shows nothing): 3 to 9 s, or 8.5 to 20.5 s over a link of
// 2 s, for the short intervals; 15 to 28.5 s, or 32 to 59 s over 2 s, for
// the normal ones. Its next try, where its last one reacted to its match
// after its heartbeats showed the round trip, takes one interval and that
// round trip over any link (5 to 11 s over 2 s, or 17.5 to 31 s while
// guesses win): the round trip is taken off its first heartbeat's gap, in
// a window no wider than any other heartbeat's, so a guess keeps it at the
// same odds (ReadingEvidence).
namespace MatchRules {

using Heartbeat = MasterServerMessage::Heartbeat;

// ---- the links and the session's timings, in seconds ------------------------

// The slowest link the rules allow for: its round trip, and how much later
// or earlier than the others one datagram may take each way.
constexpr double LINK_ROUND_TRIP_MOST = 2.0;
constexpr double LINK_JITTER_MOST = 0.2;
constexpr double ONE_WAY_MOST = LINK_ROUND_TRIP_MOST / 2.0 + LINK_JITTER_MOST;
constexpr double ROUND_TRIP_MOST = 2.0 * ONE_WAY_MOST;
// A session sends in the first frame after a heartbeat is due: a frame or
// two late on a busy machine.
constexpr double FRAMES_LATE_MOST = 0.1;
// The session's own waits.
constexpr double GUEST_CONNECTS_AFTER = 3.0;
constexpr double GUEST_TRIES_FOR = 5.0;
constexpr double GUEST_TRIES_EVERY = 1.0;
constexpr double HOST_WAITS_FOR_GUEST = 5.0;
constexpr double REPORT_AFTER_JOIN = 1.0;
constexpr double REPORT_AFTER_MATCH_SENT = 5.0;

// ---- the server's own numbers ------------------------------------------------

// A running host with room reports 5 s after a match at the latest; a
// second more for the match's way there and the report's way back on most
// links. One that said nothing by then since a guest took its last place
// counts as full: on a slower link its report comes later and puts that
// right, and meanwhile its guest still counts against its room.
constexpr double REPORT_AFTER_MATCH = REPORT_AFTER_MATCH_SENT + 1.0;
// A report this long after a guest's sending would count it had it come: the
// match's way to the guest, its wait before it tries, its request's way to
// the host through both links, one request lost, the host's report a second
// after the join, and that report's way.
constexpr double NAMED_AFTER = ONE_WAY_MOST + GUEST_CONNECTS_AFTER + 2.0 * ONE_WAY_MOST +
                               GUEST_TRIES_EVERY + REPORT_AFTER_JOIN + ONE_WAY_MOST;
// A registrant told to host from the line gets its match this long after
// its guest gets its own. The guest tries it 3 s after its match, across
// both players' links, and the host waits 5 s from its own: sent together
// over a slow link, the guest's first request comes as the host gives up.
// Held back so, the host listens well before the request of a guest on a
// fast link, and its wait holds that of a guest whose round trip is up to
// this and 2 s, a second more than the slowest link's.
constexpr double HOST_MATCH_DELAY = 1.5;
// A guest whose game did not begin registers again this long after its
// match at the soonest: it tries its host, gives up, and tries again from
// a new socket. A registration of its address before then is another
// player's behind the same router.
constexpr double GUEST_BACK_AFTER = GUEST_CONNECTS_AFTER + GUEST_TRIES_FOR;
// A guest sent to a host counts against its room and its network this long,
// whatever the host reports, and is then judged: a guest whose game did not
// begin has left by then, and a host's report names one that came.
constexpr double GUEST_JOIN_TIME = 15.0;
// How far a heartbeat may come from the time its interval gives, judged
// from the heartbeat before: the two datagrams' ways differ by twice the
// jitter at most, and the later one may leave a frame or two late.
constexpr double HEARTBEAT_EARLY = 2.0 * LINK_JITTER_MOST + 0.05;
constexpr double HEARTBEAT_LATE = 2.0 * LINK_JITTER_MOST + FRAMES_LATE_MOST;
constexpr double HEARTBEAT_WINDOW = HEARTBEAT_EARLY + HEARTBEAT_LATE;
// A registrant's interval lies within these shares of the server's interval,
// below it by more than a round trip and above half of it by half a window,
// so that a sender that keeps the server's own keeps neither one of its
// registrant's nor two. A registrant is told a short interval, so that it
// shows soon that it reads, unless guesses win (intervalsFrom).
constexpr double INTERVAL_LEAST = 0.5;
constexpr double INTERVAL_MOST = 0.95;
constexpr double QUICK_INTERVAL_LEAST = 0.1;
constexpr double QUICK_INTERVAL_MOST = 0.3;
// The guests on their way to a game's unproven hosts at once.
constexpr int UNPROVEN_GUESTS_AT_ONCE = 3;
// Seconds a host whose guest did not get in takes no guests, even once it
// has shown anew that it reads: a host that lets nobody in is not sent the
// players waiting in line one after another. Short, as a host and its guest
// on the slowest links lose about one join in eight to their links, and the
// host then runs its game with room: a longer rest sends the players who
// come meanwhile elsewhere, and such a host may wait past the last of them.
constexpr double HOST_REST = 15.0;
// A failed match counts against its network this long, and a host keeps a
// /16 whose guest did not come away this long.
constexpr double NO_SHOW_MEMORY = 60.0;
// The failed matches within NO_SHOW_MEMORY that make a network one that
// does not keep its matches.
constexpr int FAILING_MATCHES = 2;
// How long the matches that readers failed are remembered: long enough that
// the forger whose lucky guesses failed them does not come back meanwhile.
constexpr double FAILURE_MEMORY = 300.0;
// The steps of standing a player climbs by reacting to its failed matches:
// the third try of the game's session is the last it makes unasked.
constexpr int MOST_STANDING = 2;
// The matches within FAILURE_MEMORY that readers failed, from which on guesses
// are taken to win them: more than a few links that lose a welcome or a
// match make.
constexpr int READER_FAILURES = 4;
// The waiting heartbeats within FAILURE_MEMORY that missed an interval they
// could have kept, from which on guesses are taken to be made: a waiting
// session keeps the interval it was told, its link's jitter and its frames
// included.
constexpr int GUESSES_MISSED = 8;
// The most interval the server may tell of: a player shows that it reads by
// two of its intervals and a round trip at most, within the memory of the
// failures that make guesses win, so that the standing it carries from its
// last try outlasts that.
constexpr double MOST_SERVER_INTERVAL =
    (FAILURE_MEMORY - ROUND_TRIP_MOST - HEARTBEAT_LATE) / (2.0 * INTERVAL_MOST);
// How long an address keeps the standing its players reacted to, and the
// hosts they could not join: its next try may have to show that it reads
// with a normal interval over a slow link, and then wait out its patience.
constexpr double STANDING_MEMORY = FAILURE_MEMORY;
// A registrant that waited this long in line for a partner of its standing,
// and was heard waiting since it began, takes one of any.
constexpr double STANDING_PATIENCE = 30.0;
// The matches one registration may fail and still be paired.
constexpr int MOST_MATCHES_FAILED = 4;
// A player whose game did not begin tries again within this long.
constexpr double GUEST_RETRY_TIME = 60.0;
// The least time between two answers to one registrant's registrations.
constexpr double REGISTERED_REPLY_SPACING = 1.0;
// A game runs for hours, a whole campaign, and a full one says nothing all
// that time: its host is remembered this long after its last report.
constexpr double GAME_LASTS = 12.0 * 3600.0;
// The candidates of one list a search for a guest's host looks at.
constexpr int MOST_LOOKED_AT = 16;

// ---- who comes in -------------------------------------------------------------

bool mayComeIn(bool bRegistration, bool bRemembered);
bool mayBeAnsweredNow(bool bAnswered, double lastAnswered, double now);
Heartbeat countsHeld(const Heartbeat& heartbeat);

// ---- who reads the replies -------------------------------------------------------

// The interval of a registration from the endpoint at the time given: a
// draw of its own, which no other sender's registrations change.
double intervalOf(uint64_t secret, uint64_t endpoint, double registeredAt, bool bQuick,
                  double serverInterval);
// The least and the most interval a registrant is told.
double intervalsFrom(bool bQuick, double serverInterval);
double intervalsTo(bool bQuick, double serverInterval);
// Whether a heartbeat is one the session sends an interval after its last:
// a waiting one, or a running game's report of what it reported before
// with no match sent to it since.
bool isTimedByItsInterval(bool bInGame, bool bReportChanged, bool bMatchSentSince);
bool keepsItsInterval(double gap, double interval);
// Whether the first heartbeat after a registered reply came before its
// interval could have passed, whatever the round trip.
bool isEarlyAfterReply(double gap, double interval);
// The round trip a first heartbeat's gap from its registered reply carried,
// one of its intervals or two after it; negative when no round trip of a
// link fits.
double roundTripShown(double firstGap, double interval);
// Whether the first heartbeat after a registered reply came at a gap no
// session sends it at: later than one interval and a round trip of any
// link, and neither two of them nor late enough for two to have been lost.
bool isFirstAtNoSessionsTime(double firstGap, double interval);
// Whether a gap is longer than two intervals would keep: heartbeats were
// lost between, and it shows nothing either way.
bool isLostBetween(double gap, double interval);
// Whether a waiting heartbeat of a registrant told to host, or of a guest,
// may have left it before its match came: no match was sent to it yet, or
// the match was sent the seconds given before, within a round trip of the
// slowest link.
bool crossedItsMatch(bool bMatchSent, double sinceMatchSent);

// The time after which nothing can be on its way from a sender any more:
// its next heartbeat, due an interval after its last datagram (after the
// reply's round trip when that was its registration), is late beyond any
// link. The forget time must be longer.
double overdueAfter(double lastHeard, double interval, bool bAnchored);
// Until when a registrant in line counts as still heard from: its next two
// heartbeats are overdue after it.
double stillHeardUntil(double lastHeard, double interval, bool bAnchored);

// ---- pairing ---------------------------------------------------------------------

bool keepsItsMatches(uint64_t failedMatchesOfItsNetwork);
bool mayGoAsGuest(bool bReads, bool bSentAsGuestWithinJoinTime);
bool mayHost(bool bWaiting, bool bReads);
// A host's free places: the most it reported, less its players and its
// guests on their way, or, while guests sent count against it, less the
// fewest players it reported since and every guest sent.
int roomOf(int most, int players, int fewestPlayersSinceSent, int guestsSent, int guestsUncounted);
bool mayTakeGuests(bool bHost, bool bGameRuns, bool bRests, int room, bool bProven, bool bReads,
                   bool bStillHeard);
// How many guests on their way a change of the host's count names come: all
// of them or none.
int arrivalsNamed(int onTheirWay, int change);
// Whether a host's report, the seconds given after a guest was sent, may
// tell of that guest at all.
bool reportMayTellOf(double sent, double now);
// Whether a report names a guest on its way as not come.
bool namesNotCome(int change, bool bUnnamed, double sent, double now);

// Whether a guest may go to a host: not to itself, not to the host it, or
// its address's last try, could not join within the retry time, nor such a
// guest to that host, not to a host that keeps its /16 away.
bool mayGoTo(bool bItself, bool bFailedTogether, bool bItsNetworkKeptAway);
// Whether a running host that has let nobody in yet gets a guest before the
// proven hosts do.
bool fitsAsNewHost(uint64_t failedMatchesOfItsNetwork, bool bGuestOnItsWay);
// Whether a guest may go to an unproven running host: not after one of them
// failed it within the retry time, and while the game's unproven hosts have
// few guests on their way and this one none, unless the host is of the
// guest's own address.
bool mayGoToUnproven(bool bFailedAtOneLately, int unprovenGuestsOfItsGame, bool bOfTheHostsAddress,
                     bool bGuestOnItsWay);
// Whether a guest may go to a proven running host: while it has none on its
// way, unless the guest is of the host's own address.
bool mayGoToProven(bool bOfTheHostsAddress, bool bGuestOnItsWay);

// ---- judging a guest sent ---------------------------------------------------------

// Whether a side's leave, the seconds given after its match was sent, came
// before its wait for that match (HOST_WAITS_FOR_GUEST or GUEST_BACK_AFTER)
// could end, and whether it came as its wait ended, across any link.
bool leftBeforeItsWait(double after, double wait);
bool leftAsItsWaitEnded(double after, double wait);

// What each side did about a guest sent, as its evidence stood when judged.
struct GuestFacts {
    bool bHostLeft = false;
    bool bGuestLeft = false;
    // It registered again, from its address once its tries were over or
    // from its endpoint, or said it still waits.
    bool bGuestBack = false;
    // The host said it still waits for a match, keeping its interval: it
    // never had this one.
    bool bHostWaits = false;
    bool bCounted = false;
    bool bNamedNotCome = false;
    bool bLastPlace = false;
    bool bHostReported = false;
    // It left, or came back as it was, before its wait could end; a guest
    // also when it said it still waits without keeping its interval.
    bool bGuestQuit = false;
    bool bHostQuit = false;
    // It left as its wait ended.
    bool bGuestReacted = false;
    bool bHostReacted = false;
    // It said it still waits, keeping its interval: it reads, and its match
    // was lost.
    bool bGuestKept = false;
    bool bHostKept = false;
    // Its own datagram brought its match at once: it knew when it came.
    bool bGuestTimedIt = false;
    bool bHostTimedIt = false;
    // What each side had shown when the guest was sent: that it reads the
    // replies, or, a host, that a guest of another address got into its
    // game; and whether the host's game ran.
    bool bGuestRead = false;
    bool bHostRead = false;
    bool bHostProven = false;
    bool bToRunningHost = false;
};
enum class Outcome { CAME, DID_NOT_GET_IN, DID_NOT_COME, NEITHER_KEPT_IT, UNKNOWN };
Outcome outcomeOf(const GuestFacts& facts);
// Whether a guest judged so may be in its host's game all the same, which
// then counts as full until the host reports again.
bool mayHoldItsPlace(const GuestFacts& facts, Outcome outcome);
// Whether a guest that came shows its host read its match: a host's count,
// and a full game's silence, are what any sender can say.
bool showsItReadItsMatch(bool bHostReads, bool bGuestRead);
// Whether a failed match counts against the side's network and, a host,
// rests it and takes its proof.
bool blamesTheHost(const GuestFacts& facts, Outcome outcome);
bool blamesTheGuest(const GuestFacts& facts, Outcome outcome);
// Whether the guest tried a host that was there, and gave up: its next try
// is not paired with that host.
bool couldNotJoin(const GuestFacts& facts, Outcome outcome);
// Whether a host that counted a guest that did not get in, and is not
// blamed for it, loses its proof.
bool takesTheHostsProof(const GuestFacts& facts, Outcome outcome);
// Whether the side showed nothing of reading the replies by what it did
// about its match: a match it failed so counts as failed by its silence.
bool saidNothingOfItsMatch(bool bGuest, const GuestFacts& facts, Outcome outcome);
// Whether the side failed a match that did not begin: it did not react to
// it at a time only the match told it (nor, a running host, was it free of
// blame).
bool failedItsMatch(bool bGuest, const GuestFacts& facts, Outcome outcome);
// Whether the side, having shown that it reads, said its match was lost (it
// still waits, keeping its interval): a link loses a match now and then, and
// a lucky guess that keeps sending at the gap it guessed says so after each.
bool claimedItsMatchLost(bool bGuest, const GuestFacts& facts, Outcome outcome);
// Whether a registrant that failed as many matches in its registration may
// be paired again.
bool mayBePairedAgain(int matchesFailed);

// ---- standing ---------------------------------------------------------------------

// Whether a side that left as its wait ended showed so that it read its
// match, which its next registration then takes.
bool reactionShowsItRead(bool bGuest, const GuestFacts& facts);
// Whether a guest's leave as its tries ended answered its match: where its
// own datagram told it when, only a guest that had shown that it reads
// answers so, and not when the host, told when by the server, waited for it
// in vain.
bool guestReactionAnswered(const GuestFacts& facts);

// The standing a side takes into its next registration: one step up when it
// reacted to its failed match.
int standingAfter(int standing, bool bReacted);
// Whether readers fail their matches, as lucky guesses do, often enough that
// registrants are told normal intervals only, and paired by their standing.
bool guessesWin(int readerFailures);
// Whether a heartbeat that missed its interval, the gap given after its
// sender's datagram before, was a guess: a waiting one, at a gap no shorter
// than the least interval the server tells, may have been meant to keep one.
bool wasAGuess(bool bInGame, double gap, double serverInterval);
// Whether registrants are paired by their standing: while guesses win, or
// while they are made, as the heartbeats that missed show.
bool standingsCount(bool bGuessesWin, int guessesMissed);
// Whether a guest of a standing may go to a host of one: any while
// standings do not count, and to a host of its standing, one of a higher
// standing whose game a guest got into, or one that waited out its patience
// and was heard waiting since it began (bHeardWaiting).
bool standingsMeet(bool bStandingsCount, int guest, int host, bool bHostProven, double hostWaited,
                   bool bHeardWaiting);
// Whether a newcomer is told a short interval: unless guesses win.
bool isToldAShortInterval(bool bGuessesWin);

// ---- what is remembered ---------------------------------------------------------

bool mayBeRemembered(bool bHost, bool bGameRuns);
double showsGameBy(double now, double serverInterval);

}  // namespace MatchRules
