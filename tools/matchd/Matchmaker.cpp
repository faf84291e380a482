#include "Matchmaker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>
#include <limits>

namespace R = MatchRules;

namespace {

// Replies are a few dozen bytes.
constexpr int MAX_REPLY = 2048;

bool sameGame(const MasterServerMessage::Heartbeat& a, const MasterServerMessage::Heartbeat& b) {
    return a.bFriendsGame == b.bFriendsGame && a.productId == b.productId &&
           (!a.bFriendsGame || a.keyword == b.keyword);
}

// The /16 a guest came from, as no-shows are kept: its /24s are as cheap
// to come by as the ports of one address.
uint32_t networkOf(uint32_t ip) {
    return AddressShares::groupOf(ip, AddressShares::NETWORK16);
}

}  // namespace

Matchmaker::Matchmaker(const Settings& settings, MatchmakerOutput& output)
    : _settings(settings),
      _output(output),
      _seats(size_t(settings.capacity), ReaderPlaces<int>::Goes::NEWEST, true),
      _remembered(size_t(settings.capacity) * REMEMBERED_PER_PLACE,
                  ReaderPlaces<RememberedPlace>::Goes::OLDEST, false),
      _followed(size_t(settings.capacity) * GUESTS_FOLLOWED_PER_REGISTRANT,
                SharedPlaces<GuestSent>::Goes::OLDEST),
      _standings(size_t(settings.capacity), SharedPlaces<Standing>::Goes::OLDEST),
      _recentGuests(size_t(settings.capacity), SharedPlaces<RecentGuest>::Goes::OLDEST),
      _reply(Packet::NETWORK, MAX_REPLY) {}

void Matchmaker::receive(Packet& datagram, double now) {
    _now = now;
    // What was due before this datagram came happens first.
    expire(now);
    const NetAddress& from = datagram.address;
    int type = -1;
    if (!Message::readRequestType(datagram, type)) {
        _output.refused("not a request");
        if (mayLogAbout(from, now)) logLine("dropped %s: not a request", from.toString().c_str());
        return;
    }
    if (type == Message::LEAVE) {
        onLeave(from, now);
        return;
    }
    Message::Heartbeat heartbeat;
    if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
        _output.refused("malformed request");
        if (mayLogAbout(from, now)) {
            logLine("dropped %s: malformed request of type %d", from.toString().c_str(), type);
        }
        return;
    }
    onHeartbeat(from, heartbeat, now);
}

// Registrants are listed by their last heartbeat, so the silent ones are at
// the front. A host whose guests are not yet judged stays until they are,
// a join time at most.
void Matchmaker::advance(double now) {
    _now = now;
    expire(now);
    const double limit = now - _settings.forget;
    for (int slot = _byLastSeen.first(); slot >= 0 && _slots[size_t(slot)].lastSeen < limit;
         slot = _byLastSeen.first()) {
        const Registrant& silent = _slots[size_t(slot)];
        if (!silent.guests.empty()) break;
        const bool bRemembered = R::mayBeRemembered(silent.bHost, silent.bGameRuns);
        if (mayLogAbout(silent.address, now)) {
            logLine("forget %s: silent%s", silent.address.toString().c_str(),
                    bRemembered ? ", its game remembered" : "");
        }
        if (bRemembered) remember(silent, true, now);
        forget(slot, now);
    }
    matchWaiting(now);
    reportSuppressed(now);
}

// ---- the events -------------------------------------------------------------

void Matchmaker::onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat,
                             double now) {
    if (heartbeat.productId.find("ZRK") == UString::npos) {
        _output.refused("product");
        if (mayLogAbout(from, now)) {
            logLine("refuse %s: product '%s'", from.toString().c_str(),
                    heartbeat.productId.c_str());
        }
        if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
        return;
    }
    expire(now);
    // A heartbeat that guessed may make standings count: everyone is placed
    // anew once this datagram's sender is heard.
    const bool bStandingsCountedBefore = standingsCount();
    const Message::Heartbeat held = R::countsHeld(heartbeat);
    // What this heartbeat showed of its sender's interval: a side that lost
    // its match and still waits keeps it, and a griefer by a guess only.
    ReadingEvidence::Heard heard = ReadingEvidence::Heard::NOTHING;
    int slot = find(from);
    const bool bNewcomer = slot < 0;
    if (bNewcomer) {
        const uint64_t at = endpoint(from);
        if (!R::mayComeIn(held.bReplyRequested, rememberedAt(at) || recentGuest(at))) {
            _output.refused("not registered");
            if (mayLogAbout(from, now)) {
                logLine("dropped %s: not registered", from.toString().c_str());
            }
            return;
        }
        if (crossedItsMatchAsGuest(at, held, now)) return;
        slot = admit(from, held, now, heard);
        if (slot < 0) {
            pairingChanged(bStandingsCountedBefore);
            if (!held.bReplyRequested) {
                _output.refused("no room");
                if (mayLogAbout(from, now)) logLine("dropped %s: no room", from.toString().c_str());
                return;
            }
            _output.refused("full");
            if (mayLogAbout(from, now)) {
                logLine("refuse %s: full of games that let guests in", from.toString().c_str());
            }
            sendError(from, "The matchmaking server is full.");
            return;
        }
    } else if (!held.bReplyRequested) {
        Registrant& registrant = _slots[size_t(slot)];
        heard = hearFrom(registrant, held, now);
    }
    Registrant& registrant = _slots[size_t(slot)];
    registrant.lastSeen = now;
    _byLastSeen.pushBack(_slots, slot);
    _seats.heard(registrant.seat);
    if (bNewcomer) guestCameBack(from, held.bReplyRequested, heard, now);
    if (held.bInGame) {
        onInGame(slot, held, now);
        // A report that asks for a reply is answered as a registration is:
        // the interval it is judged by is the one it was told.
        if (held.bReplyRequested) answer(slot, now);
    } else if (held.bReplyRequested) {
        onRegistration(slot, held, bNewcomer, now);
    } else {
        onWaiting(slot, held, bNewcomer, heard);
    }
    pairingChanged(bStandingsCountedBefore);
    _pairingBy = endpoint(from);
    place(slot);
    matchWaiting(now);
    _pairingBy = NO_ENDPOINT;
}

// A host's guests arrive as the players it reports grow; the players it
// reports fewer while guests are on their way do not give it their places.
void Matchmaker::onInGame(int slot, const Message::Heartbeat& heartbeat, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bNewHost = !host.bHost;
    if (bNewHost) becomeHost(slot);
    const bool bChanged = bNewHost || !host.bGameRuns || !sameGame(host.heartbeat, heartbeat) ||
                          host.players != heartbeat.playersHere ||
                          host.most != heartbeat.maxPlayers;
    if (!bNewHost) nameGuests(host, heartbeat.playersHere - host.players, now);
    host.showsGameBy = -1.0;
    host.fewestPlayers = std::min(host.fewestPlayers, heartbeat.playersHere);
    host.players = heartbeat.playersHere;
    host.most = heartbeat.maxPlayers;
    host.bGameRuns = true;
    host.bWaiting = false;
    host.bAsksForMatch = false;
    host.heartbeat = heartbeat;
    if (bChanged && mayLogAbout(host.address, now)) {
        logLine("host %s: %d of %d players", host.address.toString().c_str(), heartbeat.playersHere,
                heartbeat.maxPlayers);
    }
}

// A host that registers again stays a host until its guests are judged
// (a registrant told to host counts as one for its guest's join time,
// whatever it says meanwhile); anyone else joins the line, or keeps its
// place when it is in line already. Whatever it showed before, its reading
// is shown anew: a proof does not outlive its registration.
void Matchmaker::onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                                double now) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& last = registrant.heartbeat;
    const bool bChanged = bNewcomer || registrant.bHost || !sameGame(last, heartbeat) ||
                          last.bDoNotMatch != heartbeat.bDoNotMatch;
    registrant.heartbeat = heartbeat;
    registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
    registrant.bReadByGuest = false;
    registrant.bMatchSent = false;
    registrant.matchesFailed = 0;
    // Its session registers again only while no registered reply reached
    // it, and then took no match for one: a host told to host never had its
    // match.
    if (registrant.bHost && !registrant.bGameRuns) {
        for (const GuestOfHost& guest : registrant.guests) {
            if (GuestSent* sent = followedOf(guest)) sent->facts.bHostWaits = true;
        }
    }
    if (registrant.bHost && registrant.guests.empty()) {
        stopHosting(slot);
        registrant.bProven = false;
    }
    reseat(slot);
    if (!registrant.bHost) {
        if (registrant.bWaiting) {
            registrant.bWaiting = registrant.bAsksForMatch;
        } else {
            joinLine(registrant);
        }
        if (!heartbeat.bDoNotMatch) {
            registrant.showsGameBy = -1.0;
        } else if (registrant.showsGameBy < 0.0) {
            registrant.showsGameBy = R::showsGameBy(now, _settings.interval);
            _gamesDue.push_back({registrant.showsGameBy, slot, registrant.id});
        }
    }
    // So did a guest that registers again before it could have tried its
    // host: it is no guest that did not get in, and goes anywhere.
    const auto lastTrip = _lastHostOf.find(endpoint(registrant.address));
    if (lastTrip != _lastHostOf.end() &&
        now < _recentGuests.holderOf(lastTrip->second)->sent + R::GUEST_BACK_AFTER) {
        forgetRecentGuest(lastTrip->second);
    }
    registrant.standing = standingOf(registrant.address.getIP());
    const RecentGuest* trip = recentGuest(endpoint(registrant.address));
    registrant.avoid = trip ? trip->host : NO_ENDPOINT;
    if (bNewcomer) registeredAgain(registrant.address.getIP());
    answer(slot, now);
    if (bChanged && mayLogAbout(registrant.address, now)) {
        logLine("register %s: %s%s%s%s", registrant.address.toString().c_str(),
                heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                heartbeat.bFriendsGame ? "'" : "", heartbeat.bDoNotMatch ? ", hosts at once" : "");
    }
}

// A registration is answered with an interval of its own, drawn for it,
// from which what it shows of its reading starts anew; one that asks again
// within a second is answered once. A session registers again only while
// no reply reached it, and takes the interval of the reply that does; an
// interval kept from the endpoint's last registration would let a sender
// whose gap kept it once keep it in every registration after, each of
// which is to be a guess of its own.
void Matchmaker::answer(int slot, double now) {
    Registrant& registrant = _slots[size_t(slot)];
    if (!R::mayBeAnsweredNow(registrant.bAnswered, registrant.lastAnswered, now)) return;
    const bool bShort = R::isToldAShortInterval(guessesWin());
    registrant.evidence.startsAt(R::intervalOf(_settings.secret, endpoint(registrant.address), now,
                                               bShort, _settings.interval),
                                 now);
    reseat(slot);
    sendRegistered(registrant);
    registrant.bAnswered = true;
    registrant.lastAnswered = now;
}

// A waiting session's heartbeat keeps it, in the game it names; one that
// came back (its place had gone to another, or its match was lost) waits in
// line again. A host's keeps it too, and changes nothing of what it
// reported. But one told to host that still waits never had its match: it
// goes back into line once its guest is judged, at the back, and so does
// one out of line.
void Matchmaker::onWaiting(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                           ReadingEvidence::Heard heard) {
    Registrant& registrant = _slots[size_t(slot)];
    if (bNewcomer) {
        registrant.heartbeat = heartbeat;
        registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
        joinLine(registrant);
        return;
    }
    const bool bCrossedItsMatch =
        R::crossedItsMatch(registrant.matchSentAt >= 0.0, _now - registrant.matchSentAt);
    if (registrant.bHost && registrant.bGameRuns) {
        // A game counted as begun by its silence that says it still waits
        // never had its match, nor its guest: it waits in line again.
        if (bCrossedItsMatch || !registrant.guests.empty()) return;
        stopHosting(slot);
        registrant.bProven = false;
        registrant.bReadByGuest = false;
        reseat(slot);
    }
    registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
    if (registrant.bHost) {
        if (bCrossedItsMatch) return;
        // One that misses its interval says so as no session does.
        for (const GuestOfHost& guest : registrant.guests) {
            GuestSent* sent = followedOf(guest);
            if (!sent) continue;
            if (heard == ReadingEvidence::Heard::MISSED) {
                sent->facts.bHostQuit = true;
            } else {
                sent->facts.bHostWaits = true;
                sent->facts.bHostKept |= heard == ReadingEvidence::Heard::KEPT;
            }
        }
        return;
    }
    registrant.heartbeat = heartbeat;
    if (!registrant.bWaiting) joinLine(registrant);
}

// A host's guests are judged once their join time is over, when those that
// did not get in have left too; a guest that left is judged at once.
void Matchmaker::onLeave(const NetAddress& from, double now) {
    const uint64_t at = endpoint(from);
    const int slot = find(from);
    if (slot >= 0) {
        const Registrant& leaving = _slots[size_t(slot)];
        for (const GuestOfHost& guest : leaving.guests) {
            if (GuestSent* sent = followedOf(guest)) sideLeft(*sent, false, leaving.evidence, now);
        }
        if (leaving.reactionDueFrom >= 0.0 &&
            R::leftAsItsWaitEnded(now - leaving.reactionDueFrom, R::HOST_WAITS_FOR_GUEST)) {
            standsAt(from.getIP(), R::standingAfter(leaving.reactionStanding, true),
                     leaving.bReactionShowsRead, leaving.evidence.shownRoundTrip());
        }
        if (mayLogAbout(from, now)) logLine("leave %s", from.toString().c_str());
        forget(slot, now);
        return;
    }
    if (const RecentGuest* recent = recentGuest(at)) {
        if (GuestSent* sent = followedOf(*recent)) {
            sideLeft(*sent, true, recent->evidence, now);
            judgeNow(recent->followed, now);
        }
    }
    unremember(at);
}

// A host told to host waits HOST_WAITS_FOR_GUEST from its match, a guest
// tries its host until GUEST_BACK_AFTER from its own; a running host's game
// ends when its players go, whenever that is.
void Matchmaker::sideLeft(GuestSent& sent, bool bGuest, const ReadingEvidence& evidence,
                          double now) {
    R::GuestFacts& facts = sent.facts;
    (bGuest ? facts.bGuestLeft : facts.bHostLeft) = true;
    if (!bGuest && facts.bToRunningHost) return;
    const double after = now - (bGuest ? sent.sent : sent.hostMatchAt);
    const double wait = bGuest ? R::GUEST_BACK_AFTER : R::HOST_WAITS_FOR_GUEST;
    if (R::leftBeforeItsWait(after, wait)) {
        (bGuest ? facts.bGuestQuit : facts.bHostQuit) = true;
    } else if (R::leftAsItsWaitEnded(after, wait)) {
        (bGuest ? facts.bGuestReacted : facts.bHostReacted) = true;
        // A guest whose leave answered nothing stays where it stood; its
        // round trip is kept all the same.
        const bool bClimbs = !bGuest || R::guestReactionAnswered(facts);
        standsAt(bGuest ? sent.guestIP : sent.hostIP,
                 bClimbs ? R::standingAfter(bGuest ? sent.guestStanding : sent.hostStanding, true)
                         : sent.guestStanding,
                 R::reactionShowsItRead(bGuest, facts), evidence.shownRoundTrip());
    }
}

// A session registers again from its endpoint only while no registered
// reply reached it, and then took no match for one; a player registers again
// from its address once its game did not begin. One whose match was lost
// still waits, and says so at its interval; one that says so otherwise, as
// no session does, never kept its match. One that registers again from its
// endpoint never read its match either, and is judged at once: left to its
// join time, it would pair a forger's second datagram with player after
// player before its silence counts.
void Matchmaker::guestCameBack(const NetAddress& from, bool bRegistration,
                               ReadingEvidence::Heard heard, double now) {
    const RecentGuest* recent = recentGuest(endpoint(from));
    GuestSent* sent = recent ? followedOf(*recent) : nullptr;
    if (!sent) return;
    R::GuestFacts& facts = sent->facts;
    if (!bRegistration && heard == ReadingEvidence::Heard::MISSED) {
        facts.bGuestQuit = true;
        judgeNow(recent->followed, now);
        return;
    }
    // After heartbeats lost between, it shows nothing of its match: a
    // player whose match was lost says so at its interval.
    if (!bRegistration && heard == ReadingEvidence::Heard::NOTHING) return;
    facts.bGuestBack = true;
    // A registration from its endpoint is its session's, whose registered
    // reply never came: it took no match, and never will take this one.
    if (bRegistration) {
        judgeNow(recent->followed, now);
        return;
    }
    facts.bGuestKept |= heard == ReadingEvidence::Heard::KEPT;
}

// ---- registrants and their places ------------------------------------------

int Matchmaker::find(const NetAddress& from) const {
    const auto known = _byEndpoint.find(endpoint(from));
    return known != _byEndpoint.end() ? known->second : -1;
}

// A report is judged against what the server counts of the game: a guest
// that took a full game's last place counts though the game never said so.
bool Matchmaker::isTimedByItsInterval(const Registrant& registrant,
                                      const Message::Heartbeat& heartbeat) {
    const bool bReportChanged = !registrant.heartbeat.bInGame ||
                                registrant.players != heartbeat.playersHere ||
                                registrant.most != heartbeat.maxPlayers;
    return R::isTimedByItsInterval(heartbeat.bInGame, bReportChanged, registrant.bMatchSent);
}

// A guest's session says it still waits at its interval until its match
// reaches it: a heartbeat that left just before the match came tells
// nothing of that match, and the guest, trying its host by then, takes no
// other. Taken as a guest whose match was lost, it would be paired again,
// and its second partner would wait for a session that takes no more
// matches. Should the match have been lost, its next heartbeat, an interval
// on, says so (one or two intervals keep it); one that misses its interval
// is no session's, and counts as its quit whenever it comes.
bool Matchmaker::crossedItsMatchAsGuest(uint64_t at, const Message::Heartbeat& heartbeat,
                                        double now) const {
    if (heartbeat.bReplyRequested || heartbeat.bInGame) return false;
    const RecentGuest* recent = recentGuest(at);
    if (!recent || !R::crossedItsMatch(true, now - recent->sent)) return false;
    ReadingEvidence evidence = recent->evidence;
    return evidence.heard(now, true) != ReadingEvidence::Heard::MISSED;
}

// A registration shows its reading anew; a place remembered, or a guest
// whose match was lost, comes back with what it showed, and this heartbeat
// is judged before its place is taken, so that a player that shows now that
// it reads takes a place of the readers.
int Matchmaker::admit(const NetAddress& from, const Message::Heartbeat& heartbeat, double now,
                      ReadingEvidence::Heard& heard) {
    const uint64_t at = endpoint(from);
    Registrant newcomer;
    newcomer.address = from;
    newcomer.id = _nextId;
    newcomer.heartbeat.bInGame = false;
    if (heartbeat.bReplyRequested) {
        // Its interval is drawn as its registration is answered.
        newcomer.standing = standingOf(from.getIP());
        newcomer.bReadItsLastMatch = takesReadingOf(from.getIP());
        newcomer.evidence.expectsRoundTrip(roundTripOf(from.getIP()));
    } else if (const RememberedPlace* place = rememberedAt(at)) {
        newcomer.evidence = place->evidence;
        newcomer.bReadByGuest = place->bReadByGuest;
        newcomer.bProven = place->bProven;
        newcomer.heartbeat.bInGame = place->bInGame;
        newcomer.heartbeat.playersHere = place->players;
        newcomer.heartbeat.maxPlayers = place->most;
        newcomer.players = place->players;
        newcomer.most = place->most;
        newcomer.standing = place->standing;
        newcomer.matchesFailed = place->matchesFailed;
        heard = hearFrom(newcomer, heartbeat, now);
    } else if (const RecentGuest* recent = recentGuest(at)) {
        newcomer.evidence = recent->evidence;
        newcomer.standing = recent->standing;
        newcomer.matchesFailed = recent->matchesFailed;
        heard = hearFrom(newcomer, heartbeat, now);
    }
    const ReaderPlaces<int>::Taken taken = _seats.take(from.getIP(), newcomer.shown(), -1);
    if (taken.seat.isNone()) return -1;
    ++_nextId;
    if (taken.gaveWay) {
        const int gives = *taken.gaveWay;
        Registrant& gone = _slots[size_t(gives)];
        gone.seat = Seat();
        _output.refused("gave its place to another");
        if (mayLogAbout(gone.address, now)) {
            logLine("lost place %s: it went to %s%s", gone.address.toString().c_str(),
                    from.toString().c_str(),
                    gone.reads() ? "" : ", neither having shown that it reads the replies");
        }
        remember(gone, R::mayBeRemembered(gone.bHost, gone.bGameRuns), now);
        forget(gives, now);
    }
    int slot;
    if (_freeSlots.empty()) {
        slot = int(_slots.size());
        _slots.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
    }
    // Its lists keep what they took, so that a busy server's slots do not
    // take memory anew for each newcomer.
    Registrant& registrant = _slots[size_t(slot)];
    newcomer.guests.swap(registrant.guests);
    newcomer.keptAway.swap(registrant.keptAway);
    newcomer.guests.clear();
    newcomer.keptAway.clear();
    registrant = std::move(newcomer);
    registrant.seat = taken.seat;
    *_seats.holderOf(taken.seat) = slot;
    registrant.place = _nextPlace++;
    registrant.listing.game = _games.none();
    _byEndpoint.emplace(at, slot);
    _ofNetwork[networkOf(from.getIP())].pushBack(_slots, slot);
    unremember(at);
    return slot;
}

void Matchmaker::reseat(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.seat.isNone()) return;
    registrant.seat = _seats.moved(registrant.seat, registrant.address.getIP(), registrant.shown());
}

ReadingEvidence::Heard Matchmaker::hearFrom(Registrant& registrant,
                                            const Message::Heartbeat& heartbeat, double now) {
    const double gap = now - registrant.evidence.lastHeard();
    const bool bFirst = !registrant.evidence.isAnchored();
    const ReadingEvidence::Heard heard =
        registrant.evidence.heard(now, isTimedByItsInterval(registrant, heartbeat));
    // A late first heartbeat is held neither for its sender nor against it
    // (ReadingEvidence); but one later than any link's round trip makes is
    // no session's: a guess that missed.
    const bool bMissed = heard == ReadingEvidence::Heard::MISSED ||
                         (heard == ReadingEvidence::Heard::NOTHING && bFirst &&
                          R::isFirstAtNoSessionsTime(gap, registrant.evidence.interval()));
    if (bMissed && R::wasAGuess(heartbeat.bInGame, gap, _settings.interval)) {
        noteNewest(_guessesMissed, R::GUESSES_MISSED, now);
    }
    registrant.bMatchSent = false;
    if (registrant.id >= 0 && !registrant.seat.isNone()) reseat(int(&registrant - _slots.data()));
    return heard;
}

void Matchmaker::forget(int slot, double now) {
    Registrant& registrant = _slots[size_t(slot)];
    for (GuestOfHost& guest : registrant.guests) offItsWay(registrant, guest);
    registrant.guests.clear();
    if (registrant.bHost) stopHosting(slot);
    unplace(slot);
    _byLastSeen.remove(_slots, slot);
    const auto network = _ofNetwork.find(networkOf(registrant.address.getIP()));
    network->second.remove(_slots, slot);
    if (network->second.empty()) _ofNetwork.erase(network);
    _byEndpoint.erase(endpoint(registrant.address));
    if (!registrant.seat.isNone()) _seats.release(registrant.seat);
    registrant.seat = Seat();
    registrant.showsGameBy = -1.0;
    (void)now;
    // What is kept about it for later no longer finds it.
    registrant.id = -1;
    _freeSlots.push_back(slot);
}

// ---- pairing --------------------------------------------------------------------

bool Matchmaker::guessesWin() const {
    return R::guessesWin(int(_readerFailures.size()));
}

bool Matchmaker::standingsCount() const {
    return R::standingsCount(guessesWin(), int(_guessesMissed.size()));
}

bool Matchmaker::keepsItsMatches(uint32_t ip) const {
    return R::keepsItsMatches(_failedMatches.heldBy(ip, AddressShares::NETWORK16));
}

bool Matchmaker::mayGoAsGuest(const Registrant& registrant) const {
    const RecentGuest* last = recentGuest(endpoint(registrant.address));
    return R::mayBePairedAgain(registrant.matchesFailed) &&
           R::mayGoAsGuest(registrant.reads(), last && _now - last->sent < R::GUEST_JOIN_TIME);
}

double Matchmaker::stillHeardUntil(const Registrant& registrant) {
    const ReadingEvidence& evidence = registrant.evidence;
    return R::stillHeardUntil(evidence.lastHeard(), evidence.interval(), evidence.isAnchored());
}

bool Matchmaker::isInLine(const Registrant& registrant) const {
    return registrant.bWaiting && _now <= stillHeardUntil(registrant);
}

bool Matchmaker::mayGoTo(const Registrant& guest, const Registrant& host) const {
    const uint32_t network = networkOf(guest.address.getIP());
    const bool bKeptAway = std::any_of(host.keptAway.begin(), host.keptAway.end(),
                                       [&](const std::pair<uint32_t, double>& away) {
                                           return away.first == network && _now < away.second;
                                       });
    const bool bFailedTogether = endpoint(host.address) == guest.avoid ||
                                 couldNotJoin(guest.address.getIP(), endpoint(host.address)) ||
                                 couldNotJoin(host.address.getIP(), endpoint(guest.address));
    return R::mayGoTo(&host == &guest, bFailedTogether, bKeptAway) &&
           R::standingsMeet(standingsCount(), guest.standing, host.standing, host.bReadByGuest,
                            _now - host.waitingSince,
                            host.evidence.lastHeard() > host.waitingSince);
}

int Matchmaker::roomOf(const Registrant& host) const {
    int sent = 0;
    int uncounted = 0;
    for (const GuestOfHost& guest : host.guests) {
        sent += !guest.bNamedNotCome;
        uncounted += !guest.bNamedNotCome && !guest.bCounted;
    }
    const int fewest = host.guests.empty() ? host.players : host.fewestPlayers;
    return R::roomOf(host.most, host.players, fewest, sent, uncounted);
}

bool Matchmaker::mayTakeGuests(const Registrant& host) const {
    return R::mayTakeGuests(host.bHost, host.bGameRuns, _now < host.restsUntil, roomOf(host),
                            host.bProven, host.reads(), _now <= stillHeardUntil(host));
}

// Pairs until nobody can be paired: the newest guest of all goes first. A
// guest found unfit leaves its list, so each round pairs or shortens a list.
void Matchmaker::matchWaiting(double now) {
    while (_games.hasPairable()) {
        const GameRef game = _games.newestPairable();
        const int guestSlot = std::prev(game->second.guests.end())->second;
        const Registrant& guest = _slots[size_t(guestSlot)];
        if (!mayGoAsGuest(guest)) {
            unlistGuest(guestSlot);
            continue;
        }
        const int host = hostFor(game->second, guest);
        if (host < 0) {
            review(game);
            continue;
        }
        pair(host, guestSlot, now);
    }
}

// The guest goes to a new host that reads while nobody in line may host it:
// a new game waits for its first guest as the proven ones wait for more.
// Else to a proven host with room: a game with free places heartbeats for
// guests, and its players wait for them, so it gets each new partner while
// it has room, its network in its turn. Else the registrant that waited
// longest in line has earned the game that begins. Else an unproven host,
// which may be a liar, gets a guest that nobody else takes.
int Matchmaker::hostFor(const GameIndex::Game& game, const Registrant& guest) const {
    const int inLine = firstFor(game.hosts, guest);
    int host = inLine < 0 ? newHostFor(game, guest) : -1;
    if (host < 0) {
        host = firstInTurn(game.provenWithRoom, guest, [&](const Registrant& proven) {
            return R::mayGoToProven(proven.address.getIP() == guest.address.getIP(),
                                    hasGuestOnItsWay(proven));
        });
    }
    if (host < 0) host = inLine;
    if (host < 0) host = unprovenHostFor(game, guest);
    return host;
}

int Matchmaker::newHostFor(const GameIndex::Game& game, const Registrant& guest) const {
    if (!R::mayGoToUnproven(_failedAtUnproven.count(guest.address.getIP()) > 0, game.unprovenGuests,
                            false, false)) {
        return -1;
    }
    return firstInTurn(game.unprovenReading, guest, [&](const Registrant& host) {
        return R::fitsAsNewHost(
            _failedMatches.heldBy(host.address.getIP(), AddressShares::NETWORK16),
            hasGuestOnItsWay(host));
    });
}

// Those that showed they read the replies first: no forged address, and
// they keep the game's time.
int Matchmaker::unprovenHostFor(const GameIndex::Game& game, const Registrant& guest) const {
    const bool bFailedLately = _failedAtUnproven.count(guest.address.getIP()) > 0;
    const auto fit = [&](const Registrant& host) {
        return R::mayGoToUnproven(bFailedLately, game.unprovenGuests,
                                  host.address.getIP() == guest.address.getIP(),
                                  hasGuestOnItsWay(host));
    };
    const int reading = firstInTurn(game.unprovenReading, guest, fit);
    return reading >= 0 ? reading : firstInTurn(game.unprovenWithRoom, guest, fit);
}

bool Matchmaker::hasGuestOnItsWay(const Registrant& host) {
    return std::any_of(host.guests.begin(), host.guests.end(),
                       [](const GuestOfHost& g) { return g.bOnItsWay; });
}

int Matchmaker::firstFor(const std::map<long, int>& listed, const Registrant& guest) const {
    int looked = 0;
    for (const auto& [key, slot] : listed) {
        if (looked++ == R::MOST_LOOKED_AT) break;
        ++_lookedAt;
        if (mayGoTo(guest, _slots[size_t(slot)])) return slot;
    }
    return -1;
}

template <class Fit>
int Matchmaker::firstInTurn(const TurnOrder<GameIndex::HostInTurn>& turns, const Registrant& guest,
                            Fit fit) const {
    const auto first = turns.first(
        [&](uint32_t, const GameIndex::HostInTurn& turn) {
            ++_lookedAt;
            const Registrant& host = _slots[size_t(turn.second)];
            return fit(host) && mayGoTo(guest, host);
        },
        R::MOST_LOOKED_AT);
    return first ? first->second.second : -1;
}

void Matchmaker::pair(int hostSlot, int guestSlot, double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    const Registrant& guest = _slots[size_t(guestSlot)];
    sendMatch(guest.address, false, host);
    if (host.bHost) {
        sendMatch(host.address, true, guest);
        host.bMatchSent = true;
    } else {
        holdMatch(hostSlot, guest, now);
    }
    if (mayLogAbout(guest.address, now)) {
        logLine("match %s hosts %s", host.address.toString().c_str(),
                guest.address.toString().c_str());
    }
    const uint64_t toHost = endpoint(host.address);
    std::pair<FollowedHandle, long> followed{SharedPlaces<GuestSent>::NONE, -1};
    if (!host.bHost) toldToHost(hostSlot);
    followed = sendGuestTo(hostSlot, guest, now);
    // After its match a registrant goes to the back of the line: a place in
    // line is earned by waiting, once. Its place is remembered, as one that
    // went to another is: should its match be lost, its next heartbeat
    // brings it back, however many guests a flood sends meanwhile.
    rememberGuest(_slots[size_t(guestSlot)], toHost, followed, now);
    remember(_slots[size_t(guestSlot)], false, now);
    forget(guestSlot, now);
}

void Matchmaker::holdMatch(int hostSlot, const Registrant& guest, double now) {
    HeldMatch held;
    held.due = now + R::HOST_MATCH_DELAY;
    held.to = _slots[size_t(hostSlot)].address;
    held.match.bHostLocally = true;
    held.match.peer = guest.address;
    held.match.location = guest.heartbeat.location;
    held.slot = hostSlot;
    held.id = _slots[size_t(hostSlot)].id;
    _heldMatches.push_back(held);
}

// Whatever it says after its match, its guest is on the way: it does not
// wait in line for another partner meanwhile, and its guest counts against
// its shares and, with its own player, against its room.
void Matchmaker::toldToHost(int hostSlot) {
    Registrant& host = _slots[size_t(hostSlot)];
    host.bWaiting = false;
    host.bAsksForMatch = false;
    host.reactionDueFrom = -1.0;
    // Its match is held back: a heartbeat before it goes out crossed it,
    // whatever an earlier match that was lost says.
    host.matchSentAt = -1.0;
    becomeHost(hostSlot);
    host.bGameRuns = false;
    host.players = 1;
    host.most = host.heartbeat.maxPlayers;
}

std::pair<Matchmaker::FollowedHandle, long> Matchmaker::sendGuestTo(int hostSlot,
                                                                    const Registrant& guest,
                                                                    double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    if (host.guests.empty()) host.fewestPlayers = host.players;
    const uint32_t hostIP = host.address.getIP();
    const uint32_t guestIP = guest.address.getIP();
    GuestSent record;
    record.sent = now;
    record.slot = hostSlot;
    record.hostId = host.id;
    record.serial = _nextSerial++;
    record.hostIP = hostIP;
    record.guestIP = guestIP;
    record.hostEndpoint = endpoint(host.address);
    record.guestEndpoint = endpoint(guest.address);
    record.hostMatchAt = host.bGameRuns ? now : now + R::HOST_MATCH_DELAY;
    record.guestStanding = guest.standing;
    record.hostStanding = host.standing;
    record.guestShown = guest.shown();
    record.hostShown = host.shown();
    record.facts.bToRunningHost = host.bGameRuns;
    record.facts.bGuestRead = guest.reads();
    record.facts.bHostRead = host.reads();
    record.facts.bHostProven = host.bReadByGuest;
    record.facts.bGuestTimedIt = _pairingBy == record.guestEndpoint;
    record.facts.bHostTimedIt = _pairingBy == record.hostEndpoint;
    record.facts.bLastPlace = roomOf(host) == 1;
    // A guest of the host's own address takes nobody else's turn.
    record.bToUnproven = host.bGameRuns && !host.bProven && hostIP != guestIP;
    // Where a crowd as wide as the places in networks holds them all, the
    // guest followed longest is judged now.
    while (!_followed.hasRoomFor(guestIP) && !_followedAt.empty()) {
        const Due oldest = _followedAt.front();
        _followedAt.pop_front();
        const GuestSent* sent = _followed.holderOf(oldest.handle);
        if (sent && sent->serial == oldest.serial) judgeNow(oldest.handle, now);
    }
    // Guests that fill a game come before it reports: the game says nothing
    // once full, so its guests on their way take its last place with this
    // one.
    if (record.facts.bLastPlace) {
        for (const GuestOfHost& earlier : host.guests) {
            GuestSent* sent = followedOf(earlier);
            if (earlier.bOnItsWay && sent) sent->facts.bLastPlace = true;
        }
    }
    const SharedPlaces<GuestSent>::Taken taken = _followed.take(guestIP, record);
    _followedAt.push_back({now, taken.handle, record.serial});
    if (record.facts.bLastPlace) _lastPlacesDue.push_back({now, taken.handle, record.serial});
    GuestOfHost onItsWay;
    onItsWay.sent = now;
    onItsWay.serial = record.serial;
    onItsWay.ip = guestIP;
    onItsWay.followed = taken.handle;
    onItsWay.bInTurns = hostIP != guestIP;
    if (onItsWay.bInTurns) {
        _onTheirWay.add(hostIP, 1);
        rerank(hostIP);
    }
    if (record.bToUnproven) {
        onItsWay.bToUnproven = true;
        onItsWay.unprovenGame = host.listing.game;
        _games.addUnprovenGuest(host.listing.game);
    }
    host.guests.push_back(onItsWay);
    // A running host that is sent a guest waits behind the other hosts.
    host.place = _nextPlace++;
    place(hostSlot);
    if (taken.gaveWay) judge(*taken.gaveWay, now);
    return {taken.handle, record.serial};
}

// ---- the lists ----------------------------------------------------------------

GameIndex::Listing Matchmaker::listingFor(const Registrant& registrant) {
    const bool bWithRoom = mayTakeGuests(registrant);
    const bool bInLine = isInLine(registrant);
    const bool bGuest = bInLine && mayGoAsGuest(registrant);
    const bool bHost =
        R::mayBePairedAgain(registrant.matchesFailed) && R::mayHost(bInLine, registrant.reads());
    GameIndex::Listing listing;
    listing.game = _games.none();
    if (!bWithRoom && !bGuest && !bHost) return listing;
    const Message::Heartbeat& h = registrant.heartbeat;
    listing.game =
        _games.gameOf({h.bFriendsGame, h.productId.str(),
                       h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view(),
                       keepsItsMatches(registrant.address.getIP())});
    listing.bGuest = bGuest;
    listing.bHost = bHost;
    if (bWithRoom) {
        listing.turns = registrant.bProven   ? GameIndex::Turns::PROVEN
                        : registrant.reads() ? GameIndex::Turns::READING
                                             : GameIndex::Turns::UNPROVEN;
    }
    listing.key = registrant.place;
    return listing;
}

// The new lists take it before the old ones let it go, so that a game it
// stays in is not dropped as empty in between.
void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const GameIndex::Listing wanted = listingFor(registrant);
    // A registrant in line, or a game with room, is looked at again when it
    // stops being heard from, by one check at a time.
    const double heardUntil = stillHeardUntil(registrant);
    if (wanted.isListed() && !registrant.bOverdueCheck && heardUntil >= _now) {
        _overdueChecks.push({heardUntil, slot, registrant.id});
        registrant.bOverdueCheck = true;
    }
    if (!wanted.isListed()) {
        unplace(slot);
        return;
    }
    if (wanted == registrant.listing) {
        review(wanted.game);
        return;
    }
    const GameIndex::Listing old = registrant.listing;
    const uint32_t ip = registrant.address.getIP();
    // Its patience for a partner of its standing runs from when it may take
    // one, and its game is looked at again once it is over.
    const bool bTakes = wanted.bHost || wanted.turns != GameIndex::Turns::NONE;
    if (bTakes && !(old.bHost || old.turns != GameIndex::Turns::NONE)) {
        registrant.waitingSince = _now;
        _patienceEnds.push_back({_now + R::STANDING_PATIENCE, slot, registrant.id});
    }
    if (old.isListed()) _games.unlist(slot, ip, old);
    _games.list(slot, ip, wanted);
    registrant.listing = wanted;
    if (old.isListed() && old.game != wanted.game) review(old.game);
    review(wanted.game);
}

void Matchmaker::unplace(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (!registrant.listing.isListed()) return;
    const GameRef game = registrant.listing.game;
    _games.unlist(slot, registrant.address.getIP(), registrant.listing);
    registrant.listing = GameIndex::Listing();
    registrant.listing.game = _games.none();
    review(game);
}

void Matchmaker::unlistGuest(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const GameRef game = registrant.listing.game;
    _games.unlistGuest(registrant.listing);
    if (!registrant.listing.isListed()) registrant.listing.game = _games.none();
    review(game);
}

// The newest guest can be paired when a host with room, or another in line,
// may take it; if it cannot, nobody of the game can until it leaves the
// list. A game that has guests on their way to its unproven hosts stays, so
// that they are counted in it when they arrive.
void Matchmaker::review(GameRef game) {
    const GameIndex::Game& g = game->second;
    long pairableAs = -1;
    if (!g.guests.empty()) {
        const auto newest = std::prev(g.guests.end());
        if (hostFor(g, _slots[size_t(newest->second)]) >= 0) pairableAs = newest->first;
    }
    _games.setPairable(game, pairableAs);
}

void Matchmaker::rerank(uint32_t ip) {
    _games.rerank(ip, [&](GameRef game) { review(game); });
}

void Matchmaker::replaceNetwork(uint32_t ip) {
    const auto network = _ofNetwork.find(networkOf(ip));
    if (network == _ofNetwork.end()) return;
    for (int slot = network->second.first(); slot >= 0; slot = OfNetwork::next(_slots, slot)) {
        place(slot);
    }
}

void Matchmaker::reviewGamesOfNetwork(uint32_t ip) {
    const auto network = _ofNetwork.find(networkOf(ip));
    if (network == _ofNetwork.end()) return;
    for (int slot = network->second.first(); slot >= 0; slot = OfNetwork::next(_slots, slot)) {
        const Registrant& registrant = _slots[size_t(slot)];
        if (registrant.listing.isListed()) review(registrant.listing.game);
    }
}

void Matchmaker::placeEveryone() {
    for (int slot = _byLastSeen.first(); slot >= 0; slot = ByLastSeen::next(_slots, slot)) {
        place(slot);
    }
}

void Matchmaker::joinLine(Registrant& registrant) {
    registrant.bWaiting = registrant.bAsksForMatch;
    if (registrant.bWaiting) registrant.place = _nextPlace++;
}

void Matchmaker::becomeHost(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = true;
    host.showsGameBy = -1.0;
}

void Matchmaker::stopHosting(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = false;
    host.bGameRuns = false;
}

// ---- judging guests -----------------------------------------------------------

void Matchmaker::nameGuests(Registrant& host, int change, double now) {
    int onItsWay = 0;
    for (const GuestOfHost& guest : host.guests) onItsWay += guest.bOnItsWay;
    int come = R::arrivalsNamed(onItsWay, change);
    const bool bNamesNobody = change < 0 || (change > 0 && come == 0);
    for (GuestOfHost& guest : host.guests) {
        GuestSent* sent = followedOf(guest);
        if (sent && R::reportMayTellOf(guest.sent, now)) sent->facts.bHostReported = true;
        // One counted into its host's last place by its silence is still
        // named by a report of room.
        if (guest.bCounted || guest.bNamedNotCome) continue;
        if (bNamesNobody) guest.bUnnamed = true;
        if (come > 0 && guest.bOnItsWay) {
            --come;
            guest.bCounted = true;
            if (sent) sent->facts.bCounted = true;
            offItsWay(host, guest);
        } else if (R::namesNotCome(change, guest.bUnnamed, guest.sent, now)) {
            guest.bNamedNotCome = true;
            if (sent) sent->facts.bNamedNotCome = true;
            offItsWay(host, guest);
        }
    }
    // Players more than were on their way: guests named as not come came
    // after all, the latest first.
    for (int late = change - onItsWay; late > 0; --late) {
        const auto named = std::find_if(host.guests.rbegin(), host.guests.rend(),
                                        [](const GuestOfHost& g) { return g.bNamedNotCome; });
        if (named == host.guests.rend()) break;
        named->bNamedNotCome = false;
        named->bCounted = true;
        if (GuestSent* sent = followedOf(*named)) {
            sent->facts.bNamedNotCome = false;
            sent->facts.bCounted = true;
        }
    }
}

// A player whose game did not begin registers again from a new socket of
// its address; a player behind the same router may too, so this only
// withholds what a guest that came would prove.
void Matchmaker::registeredAgain(uint32_t ip) {
    const FollowedHandle newest = _followed.newestOf(ip);
    if (newest == SharedPlaces<GuestSent>::NONE) return;
    GuestSent* sent = _followed.holderOf(newest);
    if (_now >= sent->sent + R::GUEST_BACK_AFTER) sent->facts.bGuestBack = true;
}

void Matchmaker::offItsWay(Registrant& host, GuestOfHost& guest) {
    if (!guest.bOnItsWay) return;
    guest.bOnItsWay = false;
    if (guest.bInTurns) {
        guest.bInTurns = false;
        _onTheirWay.remove(host.address.getIP(), 1);
        rerank(host.address.getIP());
    }
    if (guest.bToUnproven) {
        guest.bToUnproven = false;
        _games.removeUnprovenGuest(guest.unprovenGame);
        review(guest.unprovenGame);
    }
}

// Guests, rests, memories and keepings away begin in the order of time, and
// each lasts as long as the others of its kind, so the ones that are over
// come first.
void Matchmaker::expire(double now) {
    // A host that left before its match was due is sent none.
    while (!_heldMatches.empty() && _heldMatches.front().due <= now) {
        const HeldMatch held = _heldMatches.front();
        _heldMatches.pop_front();
        Registrant& host = _slots[size_t(held.slot)];
        if (host.id != held.id) continue;
        host.bMatchSent = true;
        host.matchSentAt = now;
        _reply.rewindToWrite();
        Message::writeMatch(_reply, held.match);
        _output.send(_reply, held.to);
    }
    while (!_followedAt.empty() && _followedAt.front().end < now - R::GUEST_JOIN_TIME) {
        const Due late = _followedAt.front();
        _followedAt.pop_front();
        const GuestSent* sent = _followed.holderOf(late.handle);
        // One judged early was judged then.
        if (sent && sent->serial == late.serial) judgeNow(late.handle, now);
    }
    // A game with room reports 5 s after a match: one that said nothing
    // since its last place was taken is full.
    while (!_lastPlacesDue.empty() && _lastPlacesDue.front().end <= now - R::REPORT_AFTER_MATCH) {
        const Due due = _lastPlacesDue.front();
        _lastPlacesDue.pop_front();
        const GuestSent* sent = _followed.holderOf(due.handle);
        if (!sent || sent->serial != due.serial || sent->facts.bHostReported) continue;
        Registrant& host = _slots[size_t(sent->slot)];
        if (host.id != sent->hostId) continue;
        for (GuestOfHost& guest : host.guests) {
            if (guest.serial == due.serial && guest.bOnItsWay) {
                offItsWay(host, guest);
                if (mayLogAbout(host.address, now)) {
                    logLine("silent %s: counted as full until it reports",
                            host.address.toString().c_str());
                }
            }
        }
        place(sent->slot);
    }
    while (!_rests.empty() && _rests.front().end <= now) {
        const Due over = _rests.front();
        _rests.pop_front();
        const Registrant& host = _slots[size_t(over.handle)];
        if (host.id == over.serial && host.restsUntil == over.end) place(over.handle);
    }
    // A registrant in line, or a game with room, no longer heard from leaves
    // its lists until it is heard again; one heard meanwhile is checked again
    // by its new time.
    while (!_overdueChecks.empty() && _overdueChecks.top().end < now) {
        const Due due = _overdueChecks.top();
        _overdueChecks.pop();
        Registrant& registrant = _slots[size_t(due.handle)];
        if (registrant.id != due.serial) continue;
        registrant.bOverdueCheck = false;
        place(due.handle);
    }
    while (!_patienceEnds.empty() && _patienceEnds.front().end <= now) {
        const Due over = _patienceEnds.front();
        _patienceEnds.pop_front();
        const Registrant& registrant = _slots[size_t(over.handle)];
        if (registrant.id == over.serial && registrant.listing.isListed()) {
            review(registrant.listing.game);
        }
    }
    // Its game may pair a guest of that network now.
    while (!_keepingAway.empty() && _keepingAway.front().end <= now) {
        const Due over = _keepingAway.front();
        _keepingAway.pop_front();
        const Registrant& host = _slots[size_t(over.handle)];
        if (host.id == over.serial && host.listing.isListed()) review(host.listing.game);
    }
    while (!_gamesDue.empty() && _gamesDue.front().end <= now) {
        const Due due = _gamesDue.front();
        _gamesDue.pop_front();
        const Registrant& registrant = _slots[size_t(due.handle)];
        if (registrant.id != due.serial || registrant.showsGameBy != due.end) continue;
        if (mayLogAbout(registrant.address, now)) {
            logLine("forget %s: showed no game to host", registrant.address.toString().c_str());
        }
        forget(due.handle, now);
    }
    for (std::deque<MemoryEnd>* ends : {&_gamesRememberedUntil, &_placesRememberedUntil}) {
        while (!ends->empty() && ends->front().end <= now) {
            const MemoryEnd over = ends->front();
            ends->pop_front();
            const RememberedPlace* place = _remembered.holderOf(over.seat);
            if (place && place->serial == over.serial) unremember(place->endpoint);
        }
    }
    while (!_failedAt.empty() && _failedAt.front().first < now - R::NO_SHOW_MEMORY) {
        const uint32_t ip = _failedAt.front().second;
        const bool bKept = keepsItsMatches(ip);
        _failedMatches.remove(ip, 1);
        _failedAt.pop_front();
        if (keepsItsMatches(ip) != bKept) replaceNetwork(ip);
        rerank(ip);
    }
    const bool bStandingsCountedBefore = standingsCount();
    forgetBefore(_readerFailures, now - R::FAILURE_MEMORY);
    forgetBefore(_guessesMissed, now - R::FAILURE_MEMORY);
    pairingChanged(bStandingsCountedBefore);
    while (!_standingsUntil.empty() && _standingsUntil.front().end <= now) {
        const Due over = _standingsUntil.front();
        _standingsUntil.pop_front();
        const Standing* standing = _standings.holderOf(over.handle);
        if (!standing || standing->serial != over.serial) continue;
        _standingAt.erase(standing->ip);
        _standings.release(over.handle);
    }
    while (!_failedAtUnprovenAt.empty() && _failedAtUnprovenAt.front().first <= now) {
        const auto [end, ip] = _failedAtUnprovenAt.front();
        _failedAtUnprovenAt.pop_front();
        const auto failed = _failedAtUnproven.find(ip);
        if (failed != _failedAtUnproven.end() && failed->second == end) {
            _failedAtUnproven.erase(failed);
            reviewGamesOfNetwork(ip);
        }
    }
    while (!_recentAt.empty() && _recentAt.front().end < now - R::GUEST_RETRY_TIME) {
        const Due old = _recentAt.front();
        _recentAt.pop_front();
        const RecentGuest* recent = _recentGuests.holderOf(old.handle);
        if (recent && recent->number == old.serial) forgetRecentGuest(old.handle);
    }
}

void Matchmaker::judgeNow(FollowedHandle handle, double now) {
    const GuestSent judged = *_followed.holderOf(handle);
    _followed.release(handle);
    judge(judged, now);
}

void Matchmaker::judge(const GuestSent& sent, double now) {
    const Outcome outcome = R::outcomeOf(sent.facts);
    Registrant* host =
        _slots[size_t(sent.slot)].id == sent.hostId ? &_slots[size_t(sent.slot)] : nullptr;
    GuestOfHost guest{};
    if (host) {
        const auto at = std::find_if(host->guests.begin(), host->guests.end(),
                                     [&](const GuestOfHost& g) { return g.serial == sent.serial; });
        offItsWay(*host, *at);
        guest = *at;
        host->guests.erase(at);
    }
    if (outcome == Outcome::CAME) {
        if (host) {
            if (!guest.bCounted) host->players = std::min(host->players + 1, host->most);
            host->bGameRuns = true;
            // A guest of its own address proves nothing of what it does for
            // others, and a match neither side of which had shown that it
            // reads proves nothing either: a forger's pair of registrations
            // comes so, and its host would report room next.
            if (sent.guestIP != sent.hostIP &&
                R::showsItReadItsMatch(host->reads(), sent.facts.bGuestRead)) {
                host->bProven = true;
                host->bReadByGuest = true;
                reseat(sent.slot);
            }
        }
    } else {
        if (host && R::mayHoldItsPlace(sent.facts, outcome)) {
            host->players = std::min(host->players + 1, host->most);
        }
        if (outcome == Outcome::DID_NOT_GET_IN && sent.bToUnproven) {
            const double end = now + R::GUEST_RETRY_TIME;
            _failedAtUnproven[sent.guestIP] = end;
            _failedAtUnprovenAt.emplace_back(end, sent.guestIP);
        }
        if (R::blamesTheHost(sent.facts, outcome)) {
            countFailedMatch(sent.hostIP, now);
            if (host) rest(sent.slot, now);
        }
        if (host &&
            (R::blamesTheHost(sent.facts, outcome) || R::takesTheHostsProof(sent.facts, outcome))) {
            host->bProven = false;
            host->bReadByGuest = false;
            reseat(sent.slot);
        }
        const auto standing = _standingAt.find(sent.guestIP);
        if (standing != _standingAt.end() && R::couldNotJoin(sent.facts, outcome)) {
            Standing& notJoined = *_standings.holderOf(standing->second);
            notJoined.newestHost = (notJoined.newestHost + 1) % HOSTS_NOT_JOINED;
            notJoined.hosts[notJoined.newestHost] = sent.hostEndpoint;
        }
        if (R::blamesTheGuest(sent.facts, outcome)) {
            countFailedMatch(sent.guestIP, now);
            if (host) keepAway(sent.slot, networkOf(sent.guestIP), now);
        }
        const bool bStandingsCountedBefore = standingsCount();
        for (const bool bGuest : {true, false}) {
            if (R::claimedItsMatchLost(bGuest, sent.facts, outcome)) readerFailed(now);
        }
        pairingChanged(bStandingsCountedBefore);
        const bool bGuestSilent = R::saidNothingOfItsMatch(true, sent.facts, outcome);
        const bool bHostSilent = R::saidNothingOfItsMatch(false, sent.facts, outcome);
        if (R::failedItsMatch(true, sent.facts, outcome)) sideFailed(sent, true, bGuestSilent, now);
        if (R::failedItsMatch(false, sent.facts, outcome))
            sideFailed(sent, false, bHostSilent, now);
        noteReactionDue(sent, host);
        _output.judged(judgedAs(sent, outcome, bGuestSilent, bHostSilent));
    }
    if (outcome == Outcome::CAME) _output.judged(judgedAs(sent, outcome, false, false));
    if (!host) return;
    // A host from the line whose guest is judged before the host's match
    // went out is not told of it, and keeps its place in line: told, it
    // would wait for a guest that is gone.
    const size_t held = _heldMatches.size();
    if (outcome != Outcome::CAME) {
        _heldMatches.erase(std::remove_if(_heldMatches.begin(), _heldMatches.end(),
                                          [&](const HeldMatch& match) {
                                              return match.slot == sent.slot &&
                                                     match.id == sent.hostId;
                                          }),
                           _heldMatches.end());
    }
    if (host->bHost && !host->bGameRuns && host->guests.empty()) {
        stopHosting(sent.slot);
        if (_heldMatches.size() < held) {
            host->bAsksForMatch = true;
            host->bWaiting = true;
        } else {
            joinLine(*host);
        }
    }
    place(sent.slot);
}

// A guest that quit, or came back as it was, is judged at once, while a
// host told to host from the line still waits its 5 s for it: the host's
// leave as that wait ends is its reaction to the match all the same, and a
// forger that quits its lucky guest's match at once must not cost the
// player that hosted it the standing it earns by it.
void Matchmaker::noteReactionDue(const GuestSent& sent, Registrant* host) {
    const R::GuestFacts& facts = sent.facts;
    if (!host || facts.bToRunningHost || facts.bHostLeft || facts.bHostQuit ||
        _now < sent.hostMatchAt) {
        return;
    }
    host->reactionDueFrom = sent.hostMatchAt;
    host->reactionStanding = sent.hostStanding;
    host->bReactionShowsRead = R::reactionShowsItRead(false, facts);
}

// A reader that failed its match may have guessed its interval: what it
// showed counts no more, wherever its registrant is now.
void Matchmaker::sideFailed(const GuestSent& sent, bool bGuest, bool bSilent, double now) {
    // A game a guest of another address got into runs: a guest that could
    // not get into it, or its host, guessed nothing.
    const bool bRead =
        !sent.facts.bHostProven && (bGuest ? sent.facts.bGuestRead : sent.facts.bHostRead);
    const uint64_t at = bGuest ? sent.guestEndpoint : sent.hostEndpoint;
    const bool bStandingsCountedBefore = standingsCount();
    // A reader whose match a link lost still waits and says so; a lucky
    // guess says nothing of the match it never read.
    if (bRead && bSilent) readerFailed(now);
    const int known = find(NetAddress(ipOf(at), uint16_t(at)));
    if (known >= 0 && (bGuest || _slots[size_t(known)].id == sent.hostId)) {
        Registrant& registrant = _slots[size_t(known)];
        ++registrant.matchesFailed;
        registrant.bReadItsLastMatch = false;
        if (bRead) registrant.evidence.forgetWhatItShowed();
        reseat(known);
        place(known);
    }
    if (bGuest) {
        const auto recent = _lastHostOf.find(at);
        if (recent != _lastHostOf.end()) {
            RecentGuest& trip = *_recentGuests.holderOf(recent->second);
            if (trip.serial == sent.serial) {
                ++trip.matchesFailed;
                if (bRead) trip.evidence.forgetWhatItShowed();
            }
        }
        // A guest that has not come back yet comes back as its place was
        // remembered when it was sent: that place holds the failure too.
        const auto remembered = _rememberedAt.find(at);
        if (known < 0 && remembered != _rememberedAt.end()) {
            RememberedPlace& place = *_remembered.holderOf(remembered->second);
            ++place.matchesFailed;
            if (bRead) place.evidence.forgetWhatItShowed();
        }
    }
    pairingChanged(bStandingsCountedBefore);
}

const char* Matchmaker::judgedAs(const GuestSent& sent, Outcome outcome, bool bGuestSilent,
                                 bool bHostSilent) {
    static const char* const guestSilent[] = {
        "a guest whose heartbeats guessed never answered",
        "a guest that had not shown that it reads never answered",
        "a guest that reads never answered",
        "a guest a game had let in never answered",
    };
    static const char* const hostSilent[] = {
        "a host whose heartbeats guessed never answered",
        "a host that had not shown that it reads never answered",
        "a host that reads never answered",
        "a host a guest had got in to never answered",
    };
    if (outcome == Outcome::CAME) return "match came";
    if (bGuestSilent && bHostSilent) return "neither side of a match answered";
    if (bGuestSilent) return guestSilent[int(sent.guestShown)];
    if (bHostSilent) return hostSilent[int(sent.hostShown)];
    return outcome == Outcome::DID_NOT_GET_IN ? "a guest could not get in"
                                              : "a match did not begin, both answered";
}

void Matchmaker::countFailedMatch(uint32_t ip, double now) {
    const bool bKept = keepsItsMatches(ip);
    _failedMatches.add(ip, 1);
    _failedAt.emplace_back(now, ip);
    if (keepsItsMatches(ip) != bKept) replaceNetwork(ip);
    rerank(ip);
    const NetAddress who(ip, 0);
    if (mayLogAbout(who, now)) {
        logLine("failed match: counted against %s, which did not keep it", who.toString().c_str());
    }
}

void Matchmaker::pairingChanged(bool bStandingsCountedBefore) {
    if (standingsCount() != bStandingsCountedBefore) placeEveryone();
}

void Matchmaker::readerFailed(double now) {
    noteNewest(_readerFailures, R::READER_FAILURES, now);
}

void Matchmaker::noteNewest(std::deque<double>& times, int most, double now) {
    if (times.size() == size_t(most)) times.pop_front();
    times.push_back(now);
}

void Matchmaker::forgetBefore(std::deque<double>& times, double since) {
    while (!times.empty() && times.front() < since) times.pop_front();
}

void Matchmaker::standsAt(uint32_t ip, int standing, bool bReadItsMatch, double roundTrip) {
    Standing stands{ip, standing, bReadItsMatch, roundTrip, _nextStanding++, {}, 0};
    stands.hosts.fill(NO_ENDPOINT);
    const auto known = _standingAt.find(ip);
    if (known != _standingAt.end()) {
        const Standing& before = *_standings.holderOf(known->second);
        stands.hosts = before.hosts;
        stands.newestHost = before.newestHost;
        if (roundTrip < 0.0) stands.roundTrip = before.roundTrip;
        _standings.release(known->second);
        _standingAt.erase(known);
    }
    const SharedPlaces<Standing>::Taken taken = _standings.take(ip, stands);
    if (taken.gaveWay) _standingAt.erase(taken.gaveWay->ip);
    if (taken.handle == SharedPlaces<Standing>::NONE) return;
    _standingAt.emplace(ip, taken.handle);
    _standingsUntil.push_back({_now + R::STANDING_MEMORY, taken.handle, stands.serial});
}

bool Matchmaker::takesReadingOf(uint32_t ip) {
    const auto known = _standingAt.find(ip);
    if (known == _standingAt.end()) return false;
    Standing& standing = *_standings.holderOf(known->second);
    const bool bRead = standing.bReadItsMatch;
    standing.bReadItsMatch = false;
    return bRead;
}

double Matchmaker::roundTripOf(uint32_t ip) const {
    const auto known = _standingAt.find(ip);
    const double roundTrip =
        known != _standingAt.end() ? _standings.holderOf(known->second)->roundTrip : -1.0;
    return std::max(roundTrip, 0.0);
}

int Matchmaker::standingOf(uint32_t ip) const {
    const auto known = _standingAt.find(ip);
    return known != _standingAt.end() ? _standings.holderOf(known->second)->standing : 0;
}

bool Matchmaker::couldNotJoin(uint32_t ip, uint64_t host) const {
    const auto known = _standingAt.find(ip);
    if (known == _standingAt.end()) return false;
    const std::array<uint64_t, HOSTS_NOT_JOINED>& hosts = _standings.holderOf(known->second)->hosts;
    return std::find(hosts.begin(), hosts.end(), host) != hosts.end();
}

void Matchmaker::keepAway(int slot, uint32_t network, double now) {
    Registrant& host = _slots[size_t(slot)];
    std::vector<std::pair<uint32_t, double>>& away = host.keptAway;
    away.erase(std::remove_if(away.begin(), away.end(),
                              [&](const std::pair<uint32_t, double>& a) {
                                  return a.first == network || a.second <= now;
                              }),
               away.end());
    away.emplace_back(network, now + R::NO_SHOW_MEMORY);
    _keepingAway.push_back({now + R::NO_SHOW_MEMORY, slot, host.id});
}

void Matchmaker::rest(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bAlready = now < host.restsUntil;
    host.restsUntil = now + R::HOST_REST;
    _rests.push_back({host.restsUntil, slot, host.id});
    if (!bAlready && mayLogAbout(host.address, now)) {
        logLine("rest %s: a guest it was sent did not get in", host.address.toString().c_str());
    }
}

// ---- memories -------------------------------------------------------------------

// A registrant is never among them: coming in takes it out. They are shared
// as the registrant places are, readers first: a forged datagram, which reads
// nothing, never takes the memory of a game that showed it reads.
void Matchmaker::remember(const Registrant& registrant, bool bGame, double now) {
    const uint64_t at = endpoint(registrant.address);
    unremember(at);
    RememberedPlace place;
    place.endpoint = at;
    place.serial = _nextMemory++;
    place.bProven = registrant.bProven;
    place.bReadByGuest = registrant.bReadByGuest;
    place.evidence = registrant.evidence;
    place.bInGame = registrant.heartbeat.bInGame;
    place.players = registrant.players;
    place.most = registrant.most;
    place.standing = registrant.standing;
    place.matchesFailed = registrant.matchesFailed;
    const ReaderPlaces<RememberedPlace>::Taken taken =
        _remembered.take(registrant.address.getIP(), registrant.shown(), place);
    if (taken.gaveWay) _rememberedAt.erase(taken.gaveWay->endpoint);
    if (taken.seat.isNone()) return;
    _rememberedAt.emplace(at, taken.seat);
    (bGame ? _gamesRememberedUntil : _placesRememberedUntil)
        .push_back({now + (bGame ? R::GAME_LASTS : _settings.forget), taken.seat, place.serial});
}

void Matchmaker::unremember(uint64_t at) {
    const auto remembered = _rememberedAt.find(at);
    if (remembered == _rememberedAt.end()) return;
    _remembered.release(remembered->second);
    _rememberedAt.erase(remembered);
}

const Matchmaker::RememberedPlace* Matchmaker::rememberedAt(uint64_t at) const {
    const auto remembered = _rememberedAt.find(at);
    return remembered != _rememberedAt.end() ? _remembered.holderOf(remembered->second) : nullptr;
}

// The guests kept are at most the capacity: the oldest of the network that
// holds the most go first.
void Matchmaker::rememberGuest(const Registrant& guest, uint64_t host,
                               std::pair<FollowedHandle, long> followed, double now) {
    const uint64_t at = endpoint(guest.address);
    const auto last = _lastHostOf.find(at);
    if (last != _lastHostOf.end()) forgetRecentGuest(last->second);
    const long number = _nextGuestNumber++;
    const SharedPlaces<RecentGuest>::Taken taken = _recentGuests.take(
        guest.address.getIP(), {at, host, number, now, followed.first, followed.second,
                                guest.evidence, guest.standing, guest.matchesFailed});
    if (taken.gaveWay) _lastHostOf.erase(taken.gaveWay->guest);
    if (taken.handle == SharedPlaces<RecentGuest>::NONE) return;
    _lastHostOf.emplace(at, taken.handle);
    _recentAt.push_back({now, taken.handle, number});
}

void Matchmaker::forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle) {
    _lastHostOf.erase(_recentGuests.holderOf(handle)->guest);
    _recentGuests.release(handle);
}

const Matchmaker::RecentGuest* Matchmaker::recentGuest(uint64_t at) const {
    const auto last = _lastHostOf.find(at);
    return last != _lastHostOf.end() ? _recentGuests.holderOf(last->second) : nullptr;
}

Matchmaker::GuestSent* Matchmaker::followedOf(const RecentGuest& recent) {
    if (recent.followed == SharedPlaces<GuestSent>::NONE) return nullptr;
    GuestSent* sent = _followed.holderOf(recent.followed);
    return sent && sent->serial == recent.serial ? sent : nullptr;
}

Matchmaker::GuestSent* Matchmaker::followedOf(const GuestOfHost& guest) {
    if (guest.followed == SharedPlaces<GuestSent>::NONE) return nullptr;
    GuestSent* sent = _followed.holderOf(guest.followed);
    return sent && sent->serial == guest.serial ? sent : nullptr;
}

uint64_t Matchmaker::endpoint(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

// ---- replies and lines ------------------------------------------------------------

// The counts of ended windows are taken before a sender is admitted, so that
// their slots are free again.
bool Matchmaker::mayLogAbout(const NetAddress& sender, double now) {
    reportSuppressed(now);
    return _logLimiter.admit(sender, now);
}

void Matchmaker::reportSuppressed(double now) {
    SenderLogLimiter::Suppressed held;
    while (_logLimiter.takeSuppressed(now, held)) {
        logLine("%u more lines about %s were not logged", unsigned(held.count),
                held.bOthers ? "other senders" : held.sender.toString().c_str());
    }
}

void Matchmaker::sendRegistered(const Registrant& to) {
    _reply.rewindToWrite();
    Message::writeRegistered(_reply, to.evidence.interval());
    _output.send(_reply, to.address);
}

void Matchmaker::sendError(const NetAddress& to, const char* text) {
    _reply.rewindToWrite();
    Message::writeError(_reply, text);
    _output.send(_reply, to);
}

void Matchmaker::sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner) {
    Message::Match match;
    match.bHostLocally = bHostLocally;
    match.peer = partner.address;
    match.location = partner.heartbeat.location;
    _reply.rewindToWrite();
    Message::writeMatch(_reply, match);
    _output.send(_reply, to);
}

void Matchmaker::logLine(const char* format, ...) {
    // Product ids and keywords are cut short when read: a line fits.
    char line[512];
    va_list args;
    va_start(args, format);
    std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    _output.log(line);
}
