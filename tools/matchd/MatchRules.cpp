#include "MatchRules.h"

#include <algorithm>
#include <cstring>

#include "campaign/PlayerInfo.h"

namespace MatchRules {

namespace {

// A well-mixed number of the seed (splitmix64's finaliser).
uint64_t mixed(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

// ---- who comes in ---------------------------------------------------------------

// Only the game's registration, which is answered, brings a stranger in, so
// that nobody becomes a host by one datagram. A heartbeat brings back only an
// endpoint the server remembers: a game that fell silent, a registrant whose
// place went to another, a guest whose match may have been lost. Their
// sessions send no registration again; their next heartbeat is what brings
// them back.
bool mayComeIn(bool bRegistration, bool bRemembered) {
    return bRegistration || bRemembered;
}

// A session that asks again before the answer could reach it is answered
// once: a flood of registrations costs an answer a second.
bool mayBeAnsweredNow(bool bAnswered, double lastAnswered, double now) {
    return !bAnswered || now - lastAnswered >= REGISTERED_REPLY_SPACING;
}

// A game takes at most PlayerInfo::MAX_PLAYERS players, and a running host
// counts its own: other counts are no game's, and would let one heartbeat
// draw more guests than any game takes.
Heartbeat countsHeld(const Heartbeat& heartbeat) {
    Heartbeat held = heartbeat;
    held.maxPlayers = std::min(held.maxPlayers, PlayerInfo::MAX_PLAYERS);
    held.playersHere = held.bInGame ? std::min(std::max(held.playersHere, 1), held.maxPlayers) : 0;
    return held;
}

// ---- who reads the replies --------------------------------------------------------

// Source addresses can be forged, and a sender that forges them can be as
// many networks as it likes; it cannot read the replies sent to them. The
// session heartbeats at the interval its registered reply gave it, which
// only the reader of that reply knows: each registration is told one of its
// own, below the server's interval by a share only the server knows, drawn
// from its endpoint and the time it registered, so that no other sender's
// registrations change it, and one endpoint's next registration is a guess
// of its own. A newcomer is told a short one, so that it need
// not wait long to show that it reads, unless guesses win.
double intervalOf(uint64_t secret, uint64_t endpoint, double registeredAt, bool bQuick,
                  double serverInterval) {
    uint64_t when = 0;
    static_assert(sizeof when == sizeof registeredAt, "a time is 64 bits");
    std::memcpy(&when, &registeredAt, sizeof when);
    const double share = double(mixed(secret ^ mixed(endpoint ^ mixed(when))) >> 11) * 0x1.0p-53;
    const double least = intervalsFrom(bQuick, serverInterval);
    return least + (intervalsTo(bQuick, serverInterval) - least) * share;
}

// A gap of the server's own interval would keep two of a normal interval
// of half of it, but for the window's half: of an interval too short for
// that, the most is told.
double intervalsFrom(bool bQuick, double serverInterval) {
    return bQuick ? serverInterval * QUICK_INTERVAL_LEAST
                  : std::min(serverInterval * INTERVAL_LEAST + HEARTBEAT_WINDOW / 2.0,
                             intervalsTo(false, serverInterval));
}

double intervalsTo(bool bQuick, double serverInterval) {
    return serverInterval * (bQuick ? QUICK_INTERVAL_MOST : INTERVAL_MOST);
}

// A waiting session heartbeats each interval, and so does a running game
// while nothing happens in it. A report that follows a join, a leave or a
// match is timed by that, and a datagram timed by anything but the interval
// shows nothing of it: judging it would hold an honest game's events against
// it, and let a liar's changed reports pass for proof.
bool isTimedByItsInterval(bool bInGame, bool bReportChanged, bool bMatchSentSince) {
    return !bInGame || (!bReportChanged && !bMatchSentSince);
}

// A heartbeat keeps its interval when it comes one interval after the one
// before, or two when one was lost. Judged from the heartbeat before rather
// than from the reply, the gap carries no round trip: only how much later
// one datagram took than the other, each way late by the link's jitter at
// most, and a frame or two of the session's. So a session on any link keeps
// its interval, and a sender that does not read the reply keeps it by a
// guess: the window is 0.95 s wide, so about 1 in 14 of the normal
// intervals, 15 to 28.5 s at the default, and 1 in 4 of the short ones, 3
// to 9 s, where one gap may hold one interval or two; each guess that
// misses costs what one that keeps it gives (ReadingEvidence).
bool keepsItsInterval(double gap, double interval) {
    for (int intervals = 1; intervals <= 2; ++intervals) {
        const double due = intervals * interval;
        if (gap >= due - HEARTBEAT_EARLY && gap <= due + HEARTBEAT_LATE) return true;
    }
    return false;
}

// The session times its first heartbeat from the reply it read: it comes
// after the interval and the round trip, never before.
bool isEarlyAfterReply(double gap, double interval) {
    return gap < interval - HEARTBEAT_EARLY;
}

// A first heartbeat lost leaves the second one's gap two intervals and the
// round trip; where both would fit, one heartbeat lost is the rarer.
double roundTripShown(double firstGap, double interval) {
    for (int intervals = 1; intervals <= 2; ++intervals) {
        const double roundTrip = firstGap - intervals * interval;
        if (roundTrip >= -HEARTBEAT_EARLY && roundTrip <= ROUND_TRIP_MOST + HEARTBEAT_LATE) {
            return std::max(roundTrip, 0.0);
        }
    }
    return -1.0;
}

// The session's first heartbeat comes one interval after the reply it read
// and the round trip, or two where that one was lost; one later than that
// is past what isLostBetween holds, and shows nothing either way.
bool isFirstAtNoSessionsTime(double firstGap, double interval) {
    return !isEarlyAfterReply(firstGap, interval) && roundTripShown(firstGap, interval) < 0.0 &&
           firstGap <= 2.0 * interval + ROUND_TRIP_MOST + HEARTBEAT_LATE;
}

// A session's heartbeats keep coming each interval; two or more lost in a
// row leave a gap past what keepsItsInterval holds, which tells nothing of
// the sender's reading, and is held neither for it nor against it: one
// lost datagram more must not cost a player on a lossy link what it showed.
bool isLostBetween(double gap, double interval) {
    return gap > 2.0 * interval + HEARTBEAT_LATE;
}

// The match takes a one-way trip to the session at most, and a heartbeat it
// sent just before takes one back.
bool crossedItsMatch(bool bMatchSent, double sinceMatchSent) {
    return !bMatchSent || sinceMatchSent < ROUND_TRIP_MOST;
}

// A session's next heartbeat is due an interval after its last, and after a
// registration the reply's round trip as well; it is overdue once it is
// late beyond the slowest link.
double overdueAfter(double lastHeard, double interval, bool bAnchored) {
    const double way = bAnchored ? 0.0 : LINK_ROUND_TRIP_MOST + 2.0 * LINK_JITTER_MOST;
    return lastHeard + interval + way + HEARTBEAT_LATE;
}

// A session in line says it still waits each interval. One whose next two
// heartbeats are overdue sent nothing since, as the sender of a lucky guess
// says nothing after it, or its heartbeats are being lost: paired, its
// partner would wait for nobody. One heartbeat lost is not held against it,
// and it is paired again once it is heard.
double stillHeardUntil(double lastHeard, double interval, bool bAnchored) {
    return overdueAfter(lastHeard, 2.0 * interval, bAnchored);
}

// ---- pairing -----------------------------------------------------------------------

// Anyone can register and then neither join nor host, from any address: a
// network whose players did not keep two matches within a minute is paired
// with its like, not with the players that keep theirs.
bool keepsItsMatches(uint64_t failedMatchesOfItsNetwork) {
    return failedMatchesOfItsNetwork < uint64_t(FAILING_MATCHES);
}

// A registration and anything after it may come from any address, and a
// sender that cannot read the replies knows neither its interval nor its
// match: a match with such a sender costs its partner a try. So nobody is
// paired before it has shown that it reads, by heartbeats that keep the
// interval its registered reply told it; a forger wins a match only by a
// lucky guess of that interval. One sender that goes as a guest again and
// again takes a host's place each time, and its players' time.
bool mayGoAsGuest(bool bReads, bool bSentAsGuestWithinJoinTime) {
    return bReads && !bSentAsGuestWithinJoinTime;
}

bool mayHost(bool bWaiting, bool bReads) {
    return bWaiting && bReads;
}

// Free places less the guests on their way and those in the places of a
// full game that says nothing, and within the join time the guests sent
// count against the fewest players reported since, so that a host that
// reports its guests and then reports them gone gets no more guests in that
// time than it had free places. A guest its count named as not come takes
// no place.
int roomOf(int most, int players, int fewestPlayersSinceSent, int guestsSent, int guestsUncounted) {
    return most - std::max(players + guestsUncounted, fewestPlayersSinceSent + guestsSent);
}

// A host told to host has one guest on its way and its own player; it takes
// more once its game runs. One whose guest did not get in rests. An
// unproven host shows that it reads as a registrant does. A game with room
// reports each interval, as a registrant in line says it still waits: one
// whose next two reports are overdue sent nothing since, as the sender of a
// lucky guess that said once that it runs a game says nothing after it, and
// a guest sent to it would try a host that is not there.
bool mayTakeGuests(bool bHost, bool bGameRuns, bool bRests, int room, bool bProven, bool bReads,
                   bool bStillHeard) {
    return bHost && bGameRuns && !bRests && room > 0 && (bProven || bReads) && bStillHeard;
}

// Guests come, and players leave, between two reports: when the host reports
// as many more as are on their way, they all came; when fewer, any of them
// may be the ones that did not, and when it reports fewer, a player that
// left may hide one that came: then none is named.
int arrivalsNamed(int onTheirWay, int change) {
    return change >= onTheirWay ? onTheirWay : 0;
}

// A guest tries its host GUEST_CONNECTS_AFTER after its match: a report
// before then was sent for the guests before it (a report comes a second
// after each join), and says nothing of this one, which a full game then
// never reports.
bool reportMayTellOf(double sent, double now) {
    return now >= sent + GUEST_CONNECTS_AFTER;
}

// A report of the same players, sent when a guest that came would have been
// counted, names it as not come; a report since whose count named nobody
// may hide it.
bool namesNotCome(int change, bool bUnnamed, double sent, double now) {
    return change == 0 && !bUnnamed && now >= sent + NAMED_AFTER;
}

// A guest whose game did not begin evidently could not join that host, and
// tries again from a new socket of its address: its next try is not paired
// with it, whichever of the two hosts. Another player of its address may
// be: players behind one router may all join one host. The next
// guest of a network whose guest did not come would most likely not come
// either, and take a place meanwhile.
bool mayGoTo(bool bItself, bool bFailedTogether, bool bItsNetworkKeptAway) {
    return !bItself && !bFailedTogether && !bItsNetworkKeptAway;
}

// A new game waits for its first guest as the proven ones wait for more,
// and would wait for as long as they have room: while nobody waits in line
// for the guest, a new host that has shown it reads the server's replies,
// of a network that has failed no match within NO_SHOW_MEMORY, gets its
// first guest before the proven hosts, one guest at a time. It may still be
// a liar, but one that receives at its address, as an honest host does.
bool fitsAsNewHost(uint64_t failedMatchesOfItsNetwork, bool bGuestOnItsWay) {
    return failedMatchesOfItsNetwork == 0 && !bGuestOnItsWay;
}

// A host that has let nobody in yet may be a liar as well as a new game,
// and a newcomer sent to it is lost to a player that waits or is about to
// come. What liars can take so is bounded for the game as a whole, whatever
// networks they spread over: its unproven hosts have a few guests on their
// way at once, and a player whose guest did not get into one goes to none
// for its retry time; a guest of the host's own address risks nobody
// else's. A liar that guessed its interval shows that it reads as a game
// does, and would take a guest for each place it claims: one host has one
// guest on its way at a time until a guest got in, so that one guess costs
// one player's try.
bool mayGoToUnproven(bool bFailedAtOneLately, int unprovenGuestsOfItsGame, bool bOfTheHostsAddress,
                     bool bGuestOnItsWay) {
    return !bFailedAtOneLately &&
           (bOfTheHostsAddress ||
            (unprovenGuestsOfItsGame < UNPROVEN_GUESTS_AT_ONCE && !bGuestOnItsWay));
}

// A host is proven by a guest that got into its game as its count, or a full
// game's silence, told: what two lucky readers, one hosting the other, can
// say as well, its game claiming more places after. So a proven host too
// has one guest of another address on its way at a time, and a guess costs
// one player's try however many places its game claims: each guest it fails
// takes its proof.
bool mayGoToProven(bool bOfTheHostsAddress, bool bGuestOnItsWay) {
    return bOfTheHostsAddress || !bGuestOnItsWay;
}

// ---- judging a guest sent ---------------------------------------------------------

// A host told to host leaves as its wait for its guest ends, a guest as its
// tries end, each timed from the match it read: after the match's way to
// it, and the leave's way back, a round trip of the slowest link at most,
// and a frame or two.
bool leftBeforeItsWait(double after, double wait) {
    return after < wait - HEARTBEAT_EARLY;
}

bool leftAsItsWaitEnded(double after, double wait) {
    return !leftBeforeItsWait(after, wait) && after <= wait + ROUND_TRIP_MOST + HEARTBEAT_LATE;
}

// A session whose game does not begin stops and leaves the server; one whose
// game began says nothing, but a game with room reports its players. A side
// that left, or said it still waits without keeping its interval, before it
// could have waited its match out did not keep it, whatever the other did.
// Else a guest that left, or came back, did not get in whatever its host's
// count says; the host it left failed it, unless the host told to host left
// too, or never had the match. A running game is there whatever its match
// does: one that ended with its guest on the way failed that guest, and a
// lucky reader's game that leaves in its turn is no link that lost a match.
// A guest that said nothing while its host left, or that its host reported
// as not come, did not come. It came when its host counted it, or when it
// took its host's last place and the host said nothing since: a full game
// says nothing. When neither said anything though the
// game had room to report, neither kept the match. Else nobody knows.
Outcome outcomeOf(const GuestFacts& facts) {
    if (facts.bGuestQuit) return Outcome::DID_NOT_COME;
    if (facts.bHostQuit) return Outcome::DID_NOT_GET_IN;
    if (facts.bGuestLeft) {
        const bool bHostNeverHadIt = (facts.bHostLeft && !facts.bToRunningHost) || facts.bHostWaits;
        return bHostNeverHadIt ? Outcome::UNKNOWN : Outcome::DID_NOT_GET_IN;
    }
    if (facts.bGuestBack) return Outcome::UNKNOWN;
    if (facts.bHostLeft || facts.bHostWaits || facts.bNamedNotCome) return Outcome::DID_NOT_COME;
    if (facts.bCounted || (facts.bLastPlace && !facts.bHostReported)) return Outcome::CAME;
    if (!facts.bHostReported) return Outcome::NEITHER_KEPT_IT;
    return Outcome::UNKNOWN;
}

// A guest sent into a host's last place whose count never named it, and
// that neither left nor came back, may have joined: on a slow link the
// report a host sends 5 s after its match leaves before its guest's first
// request comes, and the game, full from then on, says nothing more. Its
// place stays taken until the host's next report tells: a game with room
// reports each interval, and a guest sent into a full game would find no
// place, costing that player a try and its honest host a rest.
bool mayHoldItsPlace(const GuestFacts& facts, Outcome outcome) {
    return outcome == Outcome::UNKNOWN && facts.bLastPlace && !facts.bGuestLeft &&
           !facts.bGuestBack;
}

// A host's count, and a full game's silence, are what any sender can say:
// they tell that a guest came to a game only where one of the two had shown
// that it reads the replies. A forger's pair of registrations of a game of
// two places says nothing and counts as come; its game lets no guest in.
bool showsItReadItsMatch(bool bHostReads, bool bGuestRead) {
    return bHostReads || bGuestRead;
}

// A guest's leave tells against its host only when the guest had shown that
// it reads: a forged registration's leave, timed by its own registration,
// would rest any host it liked. But a running game with room reports its
// players after a match: one that said nothing since is gone, or full, and
// failed its guest either way. A host that counted its guest may have had
// its welcome lost on the guest's link, and keeps what a guest of another
// address showed of it before; an unproven one that counts guests it never
// lets in is a liar, and is blamed as one. A host that left before its wait
// ended, or that said nothing where a game with room reports, failed its
// guest.
bool blamesTheHost(const GuestFacts& facts, Outcome outcome) {
    if (outcome == Outcome::NEITHER_KEPT_IT) return true;
    if (outcome != Outcome::DID_NOT_GET_IN) return false;
    return facts.bHostQuit || (facts.bToRunningHost && !facts.bHostReported) ||
           (facts.bGuestRead && !(facts.bCounted && facts.bHostProven));
}

// Likewise a host's word tells against its guest only when the host had
// shown that it reads, or a guest got into its game; a guest that quit
// failed its host by its own datagram.
bool blamesTheGuest(const GuestFacts& facts, Outcome outcome) {
    if (outcome == Outcome::NEITHER_KEPT_IT) return true;
    if (outcome != Outcome::DID_NOT_COME) return false;
    return facts.bGuestQuit || facts.bHostRead || facts.bHostProven;
}

// A guest that gave up as its tries ended had its match, and its host was
// there when the host waited for it in vain, counted it, or runs a game
// that reported since; a host whose match was lost never was.
bool couldNotJoin(const GuestFacts& facts, Outcome outcome) {
    const bool bHostThere =
        facts.bHostReacted || facts.bCounted || (facts.bToRunningHost && facts.bHostReported);
    return outcome != Outcome::CAME && facts.bGuestReacted && bHostThere;
}

// A host that claims guests it never lets in shows nothing by them: it is
// proven only by a guest that stayed.
bool takesTheHostsProof(const GuestFacts& facts, Outcome outcome) {
    return outcome == Outcome::DID_NOT_GET_IN && facts.bCounted;
}

// A side shows that it read its match by reacting to it at a time only the
// match told it, or by saying it still waits at its own interval, which
// only the reader of its registered reply knows; a side that had shown that
// it reads shows it on by reacting as a session does, though its own
// datagram told it when, unless its host waited for it in vain
// (guestReactionAnswered). A running game shows it by its reports. A side
// that did none of that, or quit, said nothing of its match; but one whose
// partner quit had nothing to say yet. A leave, a registration or a
// heartbeat at any other time is what any sender can send: a forger's lucky
// reader that sends again in its turn answered nothing.
bool saidNothingOfItsMatch(bool bGuest, const GuestFacts& facts, Outcome outcome) {
    if (outcome == Outcome::CAME) return false;
    // A side whose partner quit had nothing to say yet.
    if (bGuest ? facts.bHostQuit && !facts.bGuestQuit : facts.bGuestQuit) return false;
    if (bGuest) {
        if (facts.bGuestQuit) return true;
        return !(guestReactionAnswered(facts) || facts.bGuestKept);
    }
    if (facts.bHostQuit) return true;
    const bool bReacted = facts.bHostReacted && (!facts.bHostTimedIt || facts.bHostRead);
    return !((facts.bToRunningHost && facts.bHostReported) || bReacted || facts.bHostKept);
}

// A side reacts to its match as only its reader can when the time the match
// told it was the server's: a guest that its own datagram brought its match
// knew when to leave, a forger as well as a player. A running game is
// judged by its reports: it failed a guest only where it is blamed. A side
// whose partner quit failed nothing.
bool failedItsMatch(bool bGuest, const GuestFacts& facts, Outcome outcome) {
    if (outcome == Outcome::CAME) return false;
    if (bGuest ? facts.bHostQuit && !facts.bGuestQuit : facts.bGuestQuit) return false;
    if (bGuest) return !(facts.bGuestReacted && !facts.bGuestTimedIt);
    if (facts.bToRunningHost && !blamesTheHost(facts, outcome)) return false;
    return !(facts.bHostReacted && !facts.bHostTimedIt);
}

// A player whose match a link lost still waits and says so, as often as its
// link loses a match; a forger's lucky reader that keeps sending at its gap
// says so after every match, and its matches end unknown, failed by nobody.
// Such claims count towards guesses winning as silent failures do: a few are
// what links lose, and more are guesses. A game a guest of another address
// got into runs, and its host guessed nothing.
bool claimedItsMatchLost(bool bGuest, const GuestFacts& facts, Outcome outcome) {
    if (outcome == Outcome::CAME) return false;
    return bGuest ? facts.bGuestKept && facts.bGuestRead
                  : facts.bHostKept && facts.bHostRead && !facts.bHostProven;
}

// A player whose match was lost still waits and is paired again; a lucky
// guess says it waits the same way, and would be paired for every try of a
// player. A registration that failed MOST_MATCHES_FAILED is paired no more:
// a player whose matches a link lost so often in a row is one in 160,000 on
// a link that loses one datagram in 20, and its player tries again.
bool mayBePairedAgain(int matchesFailed) {
    return matchesFailed < MOST_MATCHES_FAILED;
}

// ---- standing ---------------------------------------------------------------------

// A match goes out when a datagram brings it, and a forger knows that time
// where the datagram was its own, from either side of the match: a
// reaction shows that its side read its match only where its own datagram
// did not bring it and its partner had shown that it reads.
bool reactionShowsItRead(bool bGuest, const GuestFacts& facts) {
    return bGuest ? !facts.bGuestTimedIt && (facts.bHostRead || facts.bHostProven)
                  : !facts.bHostTimedIt && facts.bGuestRead;
}

// A guest's own datagram tells it when its match went out, a forger's lucky
// reader as well as a player: its leave as its tries end is then what the
// forger sends after each of its heartbeats. A host told to host from the
// line was told when by the server, and its leave as its wait ended says
// that no guest came: beside it, the guest's timed leave answers nothing,
// and a player whose join a link lost pays what a lucky reader pays.
bool guestReactionAnswered(const GuestFacts& facts) {
    const bool bHostWaitedInVain =
        facts.bHostReacted && !facts.bHostTimedIt && !facts.bToRunningHost;
    return facts.bGuestReacted &&
           (!facts.bGuestTimedIt || (facts.bGuestRead && !bHostWaitedInVain));
}

// A player whose game did not begin tries again from a new socket of its
// address. One that reacted to its failed match read it, and shows so once
// more; a forger climbs a step only by a lucky guess of a new registration.
int standingAfter(int standing, bool bReacted) {
    return bReacted ? std::min(standing + 1, MOST_STANDING) : 0;
}

// Players' matches seldom fail by a side that had shown it reads: a reader
// that failed its match may have guessed its interval, and while readers
// fail more often than a few links lose a welcome or a match, a forger's
// lucky readers are many beside the players that come. The short intervals
// would hand it a reader for every four guesses; and its readers would take
// every try of the players, so the players of each standing are left to each
// other, and a player the guesses cost a try finds its like in the next.
bool guessesWin(int readerFailures) {
    return readerFailures >= READER_FAILURES;
}

// A host a guest of another address got into lets guests in, and takes a
// guest of its standing or below. A forger's pair of lucky readers comes as
// a full game of two as players do, and proves its host, whose next report
// of room opens its game: taking a guest of any standing, it would take the
// last tries of the players that the guesses cost their first. Players of a
// standing come as often as the others fail them; one that waited out its
// patience takes whom it can. Its patience counts only once it was heard
// waiting: a session in line says so each interval, shorter than the
// patience, and a running game with room reports as often; a lucky reader
// that falls silent after the heartbeat that listed it is still heard from
// for two of its intervals, longer than the patience, and would take a
// player of any standing without a second guess.
bool standingsMeet(bool bStandingsCount, int guest, int host, bool bHostProven, double hostWaited,
                   bool bHeardWaiting) {
    return !bStandingsCount || guest == host || (bHostProven && host > guest) ||
           (hostWaited >= STANDING_PATIENCE && bHeardWaiting);
}

// A heartbeat sooner than any interval told after its last datagram guessed
// none: a blind pattern (a heartbeat at once after its registration) shows
// nothing of a guesser. A running game's report may be timed by what
// happened in its game (a guest's join or a match the server did not see
// reach it), and over slow links the players' own reports miss now and
// then; a waiting session has nothing but its interval to keep.
bool wasAGuess(bool bInGame, double gap, double serverInterval) {
    return !bInGame && gap >= intervalsFrom(true, serverInterval) - HEARTBEAT_EARLY;
}

// A forger's guesses miss far more often than they keep an interval, and
// its lucky readers would take every try of the players; paired by their
// standing, each player loses at most its first try to them, and the
// players a guess cost a try find each other in the next. Misses alone
// show guesses made, not won: the short intervals stay until readers fail
// their matches, so that players on slow links still show soon that they
// read.
bool standingsCount(bool bGuessesWin, int guessesMissed) {
    return bGuessesWin || guessesMissed >= GUESSES_MISSED;
}

bool isToldAShortInterval(bool bGuessesWin) {
    return !bGuessesWin;
}

// ---- what is remembered ------------------------------------------------------------

// A game runs for hours, a whole campaign, and a full one says nothing all
// that time; when a player leaves it, it reports room and waits for the
// next.
bool mayBeRemembered(bool bHost, bool bGameRuns) {
    return bHost && bGameRuns;
}

// A host at once reports its game a second after its registered reply
// reaches it; one whose report was lost reports again its interval later.
// One that shows nothing by then holds its place for nothing, and is not
// remembered.
double showsGameBy(double now, double serverInterval) {
    return now + serverInterval + REPORT_AFTER_MATCH;
}

}  // namespace MatchRules
