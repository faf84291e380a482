#include "Matchmaker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "campaign/PlayerInfo.h"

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

// A well-mixed number of the seed (splitmix64's finaliser).
uint64_t mixed(uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

}  // namespace

Matchmaker::Matchmaker(const Settings& settings, MatchmakerOutput& output)
    : _settings(settings),
      _output(output),
      _seats(size_t(settings.capacity), SharedPlaces<int>::Goes::NEWEST),
      _rememberedHosts(size_t(settings.capacity), SharedPlaces<RememberedHost>::Goes::OLDEST),
      _followed(size_t(settings.capacity) * GUESTS_FOLLOWED_PER_REGISTRANT,
                SharedPlaces<GuestSent>::Goes::OLDEST),
      _recentGuests(size_t(settings.capacity), SharedPlaces<RecentGuest>::Goes::OLDEST),
      _reply(Packet::NETWORK, MAX_REPLY) {}

void Matchmaker::receive(Packet& datagram, double now) {
    _now = now;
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
    while (_earliest >= 0 && _slots[size_t(_earliest)].lastSeen < limit) {
        const int slot = _earliest;
        const Registrant& silent = _slots[size_t(slot)];
        if (!silent.guests.empty()) break;
        const bool bRemembered = mayBeRemembered(silent);
        if (mayLogAbout(silent.address, now)) {
            logLine("forget %s: silent%s", silent.address.toString().c_str(),
                    bRemembered ? ", its game remembered" : "");
        }
        if (bRemembered) rememberHost(silent);
        forget(slot, now);
    }
    matchWaiting(now);
    reportSuppressed(now);
}

// ---- the rules ----------------------------------------------------------------

// Only the game's registration brings a stranger in, so that nobody becomes
// a host by one datagram. A game that fell silent, a host at once whose
// first report was lost and a guest whose match was lost registered before,
// and their sessions send no registration again: their heartbeats bring them
// back.
bool Matchmaker::mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const {
    if (heartbeat.bReplyRequested) return true;
    const uint64_t at = endpoint(from);
    if (heartbeat.bInGame) return _rememberedAt.count(at) > 0;
    return _lastHostOf.count(at) > 0;
}

// Source addresses can be forged, and a sender that forges them can be as
// many networks as it likes; it cannot read the replies sent to them. The
// session heartbeats at the interval its registered reply gave it, which
// only the reader of that reply knows: each registrant is told one of its
// own, below the server's interval by a share only the server knows. While
// registrants must show they read the replies before they are paired, a
// newcomer is told a short one, so that it need not wait long to show it.
double Matchmaker::intervalOf(long id, bool bQuick) const {
    const double share = double(mixed(_settings.secret ^ mixed(uint64_t(id))) >> 11) * 0x1.0p-53;
    const double least = bQuick ? QUICK_INTERVAL_LEAST : INTERVAL_LEAST;
    const double most = bQuick ? QUICK_INTERVAL_MOST : INTERVAL_MOST;
    return _settings.interval * (least + (most - least) * share);
}

// A heartbeat one interval after the last, or two when one was lost; timed
// from the registered reply, it is never early.
bool Matchmaker::meetsItsInterval(const Registrant& registrant, double now) const {
    const double gap = now - registrant.lastHeard;
    const double early = registrant.bTimedFromReply ? EARLY_AFTER_REPLY : INTERVAL_EARLY;
    for (int intervals = 1; intervals <= 2; ++intervals) {
        const double due = intervals * registrant.interval;
        if (gap >= due - early && gap <= due + INTERVAL_LATE) return true;
    }
    return false;
}

// A full server shares its places by the rule of AddressShares: the newest
// registrant of the network that holds the most gives way to a newcomer of
// a network that holds less. Where every network holds as little as the
// newcomer's would, a crowd as wide as the capacity in networks holds every
// place; but a sender that has not shown it reads the replies may be one
// machine that forges its addresses: the oldest such, of a network that
// holds as much as the newcomer's would with it, gives way, among the first
// MOST_LOOKED_AT of them.
int Matchmaker::registrantThatGivesWay(uint32_t newcomer) const {
    const SharedPlaces<int>::Handle giver = _seats.giverTo(newcomer);
    if (giver != SharedPlaces<int>::NONE) return *_seats.holderOf(giver);
    const AddressShares& held = _seats.shares();
    int looked = 0;
    for (int slot = _oldestUnread; slot >= 0 && looked < MOST_LOOKED_AT;
         slot = _slots[size_t(slot)].newerUnread, ++looked) {
        const uint32_t ip = _slots[size_t(slot)].address.getIP();
        const int level = AddressShares::levelApart(ip, newcomer);
        if (level < AddressShares::LEVELS &&
            held.heldBy(ip, level) >= held.heldBy(newcomer, level) + 1) {
            return slot;
        }
    }
    return -1;
}

// A session that asks again before the answer could reach it is answered
// once: a flood of registrations costs an answer a second.
bool Matchmaker::mayBeAnsweredNow(const Registrant& registrant, double now) const {
    return !registrant.bAnswered || now - registrant.lastAnswered >= REGISTERED_REPLY_SPACING;
}

// A game takes at most PlayerInfo::MAX_PLAYERS players, and a running host
// counts its own: other counts are no game's, and would let one heartbeat
// draw more guests than any game takes.
Matchmaker::Message::Heartbeat Matchmaker::countsHeld(const Message::Heartbeat& heartbeat) {
    Message::Heartbeat held = heartbeat;
    held.maxPlayers = std::min(held.maxPlayers, PlayerInfo::MAX_PLAYERS);
    held.playersHere = held.bInGame ? std::min(std::max(held.playersHere, 1), held.maxPlayers) : 0;
    return held;
}

// Everyone older in line had its chance: the one that just came is the one
// whose partner is looked for.
int Matchmaker::newestGuest(const Game& game) const {
    return std::prev(game.guests.end())->second;
}

// A new game waits for its first guest as the proven ones wait for more,
// and would wait for as long as they have room: while nobody waits in line
// for the guest, a new host that has shown it reads the server's replies,
// of a network that has failed no match within NO_SHOW_MEMORY, gets its
// first guest before the proven hosts. It may still be a liar, but one that
// receives at its address, as an honest host does, and the guest counts
// against the game's unproven hosts' guests at once: one at a time, and a
// guest that does not get in goes to no unproven host for its retry time.
int Matchmaker::newHostFor(const Game& game, const Registrant& guest) const {
    if (_failedAtUnproven.count(guest.address.getIP()) > 0 ||
        game.unprovenGuests >= UNPROVEN_GUESTS_AT_ONCE) {
        return -1;
    }
    return firstInTurn(game.unprovenReading, guest, [&](const Registrant& host) {
        return _failedMatches.heldBy(host.address.getIP(), AddressShares::NETWORK16) == 0 &&
               std::none_of(host.guests.begin(), host.guests.end(),
                            [](const GuestOfHost& g) { return g.bOnItsWay; });
    });
}

// A game with free places heartbeats for guests, and its players wait for
// them: it gets each new partner while it has room, once a guest of
// another address came to it. Guests are what hosts take from the players,
// so the hosts' networks take turns at them: a crowd of hosts gets its
// network's turns.
int Matchmaker::provenHostFor(const Game& game, const Registrant& guest) const {
    return firstInTurn(game.provenWithRoom, guest, [](const Registrant&) { return true; });
}

// The registrant that waited longest has earned the game that begins.
int Matchmaker::earliestInLineFor(const Game& game, const Registrant& guest) const {
    return firstFor(game.hosts, guest);
}

// A host that has let nobody in yet may be a liar as well as a new game, and
// a newcomer sent to it is lost to a player that waits or is about to come:
// it gets a guest that nobody else takes. What liars can take so is bounded
// for the game as a whole, whatever networks they spread over: its unproven
// hosts have a few guests on their way at once, and a player whose guest
// did not get into one goes to none for its retry time; a guest of the
// host's own address risks nobody else's, and is not counted so. Their
// networks take turns by the failed matches they hold: a liar's network
// goes last. A host
// that has shown it reads the server's replies goes before one that has
// not: it is no forged address, and keeps the game's time.
int Matchmaker::unprovenHostFor(const Game& game, const Registrant& guest) const {
    if (_failedAtUnproven.count(guest.address.getIP()) > 0) return -1;
    const bool bFull = game.unprovenGuests >= UNPROVEN_GUESTS_AT_ONCE;
    const auto fit = [&](const Registrant& host) {
        return !bFull || host.address.getIP() == guest.address.getIP();
    };
    const int reading = firstInTurn(game.unprovenReading, guest, fit);
    return reading >= 0 ? reading : firstInTurn(game.unprovenWithRoom, guest, fit);
}

// One sender that goes as a guest again and again takes a host's place each
// time, and its players' time.
bool Matchmaker::mayGoAsGuest(const Registrant& registrant) const {
    if (!registrant.bReadsReplies && !mayPairWithoutReading()) return false;
    const RecentGuest* last = recentGuest(endpoint(registrant.address));
    return !last || _now - last->sent >= GUEST_JOIN_TIME;
}

// A player whose game did not begin evidently could not join that host;
// another player of its address may go there: players behind one router
// may all join one host. The next guest of a network whose guest did not
// come would most likely not come either, and take a place meanwhile.
bool Matchmaker::mayGoTo(const Registrant& guest, const Registrant& host) const {
    if (&host == &guest || endpoint(host.address) == guest.avoid) return false;
    const uint32_t network = networkOf(guest.address.getIP());
    return std::none_of(host.keptAway.begin(), host.keptAway.end(),
                        [&](const std::pair<uint32_t, double>& away) {
                            return away.first == network && _now < away.second;
                        });
}

// Free places less the guests on their way and those in the places of a
// full game that says nothing, and within the join time the guests sent
// count against the fewest players reported since, so that a host that
// reports its guests and then reports them gone gets no more guests in that
// time than it had free places. A guest its count named as not come takes
// no place.
int Matchmaker::roomOf(const Registrant& host) const {
    int sent = 0;
    int uncounted = 0;
    for (const GuestOfHost& guest : host.guests) {
        sent += !guest.bNamedNotCome;
        uncounted += !guest.bNamedNotCome && !guest.bCounted;
    }
    const int fewest = host.guests.empty() ? host.players : host.fewestPlayers;
    return host.most - std::max(host.players + uncounted, fewest + sent);
}

// A host told to host has one guest on its way and its own player; it
// takes more once its game runs.
bool Matchmaker::mayTakeGuests(const Registrant& host) const {
    return host.bHost && host.bGameRuns && _now >= host.restsUntil && roomOf(host) > 0 &&
           (host.bProven || host.bReadsReplies || mayPairWithoutReading());
}

// Guests come, and players leave, between two reports: when the host reports
// as many more as are on their way, they all came; when fewer, any of them
// may be the ones that did not, and when it reports fewer, a player that
// left may hide one that came: then none is named.
int Matchmaker::arrivalsNamed(const Registrant& host, int change) {
    int onItsWay = 0;
    for (const GuestOfHost& guest : host.guests) onItsWay += guest.bOnItsWay;
    return change >= onItsWay ? onItsWay : 0;
}

// A session whose game does not begin stops and leaves the server; one whose
// game began says nothing, but a game with room reports its players. So a
// guest that left, or came back, did not get in whatever its host's count
// says; the host it left failed it, unless the host left too, or never had
// the match. A guest that said nothing while its host left, or that its
// host reported as not come, did not come. It came when its host counted
// it, or when it took its host's last place and the host said nothing
// since: a full game says nothing. When neither said anything though the
// game had room to report, neither kept the match. Else nobody knows.
Matchmaker::Outcome Matchmaker::outcomeOf(const GuestSent& sent) {
    if (sent.bGuestLeft) {
        return sent.bHostLeft || sent.bHostWaits ? Outcome::UNKNOWN : Outcome::DID_NOT_GET_IN;
    }
    if (sent.bGuestBack) return Outcome::UNKNOWN;
    if (sent.bHostLeft || sent.bHostWaits || sent.bNamedNotCome) return Outcome::DID_NOT_COME;
    if (sent.bCounted || (sent.bLastPlace && !sent.bHostReported)) return Outcome::CAME;
    if (!sent.bHostReported) return Outcome::NEITHER_KEPT_IT;
    return Outcome::UNKNOWN;
}

// Anyone can register and then neither join nor host, from any address: a
// network whose players did not keep two matches within a minute is paired
// with its like, not with the players that keep theirs.
bool Matchmaker::keepsItsMatches(uint32_t ip) const {
    return _failedMatches.heldBy(ip, AddressShares::NETWORK16) < uint64_t(FAILING_MATCHES);
}

// A registrant that registers and then says nothing, neither joining nor
// hosting, costs its partner the match; it may do so from any network,
// and nothing tells it from a player at its registration. Its partner is
// safe from it once it has kept its interval, as a waiting session does
// within an interval and as a silent one never does: while such failures
// come often, from however many networks, that is asked of everyone.
bool Matchmaker::mayPairWithoutReading() const {
    return int(_silentFailures.size()) < SILENT_FAILURES;
}

// A game runs for hours, a whole campaign, and a full one says nothing all
// that time; when a player leaves it, it reports room and waits for the next.
bool Matchmaker::mayBeRemembered(const Registrant& host) {
    return host.bHost && host.bGameRuns;
}

// A host at once reports its game a second after it is registered; one whose
// report was lost reports again its interval later, within the server's.
// One that shows nothing by then holds its place for nothing.
double Matchmaker::showsGameBy(double now) const {
    return now + _settings.interval + REPORT_AFTER_MATCH;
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
    int slot = find(from);
    const bool bNewcomer = slot < 0;
    if (bNewcomer) {
        if (!mayComeIn(from, heartbeat)) {
            _output.refused("not registered");
            if (mayLogAbout(from, now)) {
                logLine("dropped %s: not registered", from.toString().c_str());
            }
            return;
        }
        slot = admit(from, now);
        if (slot < 0) {
            _output.refused("full");
            if (mayLogAbout(from, now)) {
                logLine("refuse %s: full, and nobody holds more than its network",
                        from.toString().c_str());
            }
            if (heartbeat.bReplyRequested) sendError(from, "The matchmaking server is full.");
            return;
        }
    }
    const Message::Heartbeat held = countsHeld(heartbeat);
    Registrant& registrant = _slots[size_t(slot)];
    registrant.lastSeen = now;
    touch(slot);
    if (held.bInGame) {
        onInGame(slot, held, now);
    } else if (held.bReplyRequested) {
        onRegistration(slot, held, bNewcomer, now);
    } else if (bNewcomer) {
        // A guest whose match was lost still waits, in line again.
        registrant.heartbeat = held;
        registrant.bAsksForMatch = !held.bDoNotMatch;
        joinLine(registrant);
        hearFrom(registrant, true, now);
    } else {
        onWaiting(slot, held);
    }
    place(slot);
    matchWaiting(now);
}

// A host's guests arrive as the players it reports grow; the players it
// reports fewer while guests are on their way do not give it their places.
void Matchmaker::onInGame(int slot, const Message::Heartbeat& heartbeat, double now) {
    Registrant& host = _slots[size_t(slot)];
    hearFrom(host, false, now);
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
// place when it is in line already.
void Matchmaker::onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                                double now) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& last = registrant.heartbeat;
    const bool bChanged = bNewcomer || registrant.bHost || !sameGame(last, heartbeat) ||
                          last.bDoNotMatch != heartbeat.bDoNotMatch;
    registrant.heartbeat = heartbeat;
    registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
    registrant.bMissedItsInterval = false;
    if (registrant.bHost && registrant.guests.empty()) stopHosting(slot);
    if (!registrant.bHost) {
        if (registrant.bWaiting) {
            registrant.bWaiting = registrant.bAsksForMatch;
        } else {
            joinLine(registrant);
        }
        if (!heartbeat.bDoNotMatch) {
            registrant.showsGameBy = -1.0;
        } else if (registrant.showsGameBy < 0.0) {
            registrant.showsGameBy = showsGameBy(now);
            _gamesDue.push_back({registrant.showsGameBy, slot, registrant.id});
        }
    }
    const RecentGuest* lastTrip = recentGuest(endpoint(registrant.address));
    registrant.avoid = lastTrip ? lastTrip->host : NO_ENDPOINT;
    if (bNewcomer) registeredAgain(registrant.address.getIP());
    if (mayBeAnsweredNow(registrant, now)) {
        sendRegistered(registrant);
        registrant.bAnswered = true;
        registrant.lastAnswered = now;
        registrant.lastHeard = now;
        registrant.bTimedFromReply = true;
    }
    if (bChanged && mayLogAbout(registrant.address, now)) {
        logLine("register %s: %s%s%s%s", registrant.address.toString().c_str(),
                heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                heartbeat.bFriendsGame ? "'" : "", heartbeat.bDoNotMatch ? ", hosts at once" : "");
    }
}

// A waiting session's heartbeat keeps it, in the game it names. A host's
// keeps it too, and changes nothing of what it reported. But one told to
// host that still waits never had its match: it goes back into line once
// its guest is judged, at the back, and so does one out of line.
void Matchmaker::onWaiting(int slot, const Message::Heartbeat& heartbeat) {
    Registrant& registrant = _slots[size_t(slot)];
    hearFrom(registrant, true, _now);
    if (registrant.bHost && registrant.bGameRuns) return;
    registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
    if (registrant.bHost) {
        for (const GuestOfHost& guest : registrant.guests) {
            GuestSent* sent = _followed.holderOf(guest.followed);
            if (sent && sent->serial == guest.serial) sent->bHostWaits = true;
        }
        return;
    }
    registrant.heartbeat = heartbeat;
    if (!registrant.bWaiting) joinLine(registrant);
}

// A host's guests are judged once their join time is over, when those that
// did not get in have left too; a guest that left is judged at once.
void Matchmaker::onLeave(const NetAddress& from, double now) {
    const int slot = find(from);
    if (slot >= 0) {
        for (const GuestOfHost& guest : _slots[size_t(slot)].guests) {
            GuestSent* sent = _followed.holderOf(guest.followed);
            if (!sent || sent->serial != guest.serial) continue;
            sent->bHostLeft = true;
            // A host told to host gave up on its guest.
            if (!sent->bToRunningHost && !sent->bGuestLeft) countSilentFailure(now);
        }
        if (mayLogAbout(from, now)) logLine("leave %s", from.toString().c_str());
        forget(slot, now);
        return;
    }
    if (const RecentGuest* recent = recentGuest(endpoint(from))) {
        if (GuestSent* sent = followedOf(*recent)) {
            sent->bGuestLeft = true;
            // Its host, told to host, said nothing.
            if (!sent->bToRunningHost && !sent->bHostLeft && !sent->bHostWaits) {
                countSilentFailure(now);
            }
            judgeNow(recent->followed, now);
        }
    }
    unrememberHost(endpoint(from));
}

int Matchmaker::find(const NetAddress& from) const {
    const auto known = _byEndpoint.find(endpoint(from));
    return known != _byEndpoint.end() ? known->second : -1;
}

int Matchmaker::admit(const NetAddress& from, double now) {
    if (_seats.isFull()) {
        const int gives = registrantThatGivesWay(from.getIP());
        if (gives < 0) return -1;
        const Registrant& gone = _slots[size_t(gives)];
        _output.refused("gave its place to another network");
        if (mayLogAbout(gone.address, now)) {
            logLine("forget %s: its place went to %s, of a network that holds fewer%s",
                    gone.address.toString().c_str(), from.toString().c_str(),
                    gone.bReadsReplies ? "" : " or as many");
        }
        forget(gives, now);
    }
    const SharedPlaces<int>::Taken taken = _seats.take(from.getIP(), -1);
    int slot;
    if (_freeSlots.empty()) {
        slot = int(_slots.size());
        _slots.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
        // Its lists keep what they took, so that a busy server's slots do
        // not take memory anew for each newcomer.
        Registrant& old = _slots[size_t(slot)];
        Registrant fresh;
        fresh.guests.swap(old.guests);
        fresh.keptAway.swap(old.keptAway);
        fresh.guests.clear();
        fresh.keptAway.clear();
        old = std::move(fresh);
    }
    Registrant& registrant = _slots[size_t(slot)];
    registrant.address = from;
    registrant.id = _nextId++;
    registrant.interval = intervalOf(registrant.id, !mayPairWithoutReading());
    registrant.lastHeard = now;
    registrant.seat = taken.handle;
    *_seats.holderOf(taken.handle) = slot;
    registrant.place = _nextPlace++;
    registrant.game = _games.end();
    _byEndpoint.emplace(endpoint(from), slot);
    linkUnread(slot);
    linkNetwork(slot);
    // A host remembered, or a guest whose match was lost, comes back as it
    // was.
    const uint64_t at = endpoint(from);
    const auto remembered = _rememberedAt.find(at);
    if (remembered != _rememberedAt.end()) {
        const RememberedHost& host = *_rememberedHosts.holderOf(remembered->second);
        registrant.bProven = host.bProven;
        registrant.interval = host.interval;
        if (host.bReadsReplies) readsReplies(slot);
        unrememberHost(at);
    } else if (const RecentGuest* recent = recentGuest(at)) {
        registrant.interval = recent->interval;
        registrant.lastHeard = recent->lastHeard;
        if (GuestSent* sent = followedOf(*recent)) sent->bGuestBack = true;
    }
    return slot;
}

// A heartbeat that keeps the registrant's interval shows it reads the
// replies; a waiting heartbeat that does not shows it does not, until it
// registers again. A running game's heartbeats come also a second after a
// join or a leave and 5 s after a match, so its others prove nothing.
void Matchmaker::hearFrom(Registrant& registrant, bool bWaitingHeartbeat, double now) {
    if (!registrant.bReadsReplies && !registrant.bMissedItsInterval) {
        if (meetsItsInterval(registrant, now)) {
            readsReplies(int(&registrant - _slots.data()));
        } else if (bWaitingHeartbeat) {
            registrant.bMissedItsInterval = true;
        }
    }
    registrant.lastHeard = now;
    registrant.bTimedFromReply = false;
}

void Matchmaker::readsReplies(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.bReadsReplies) return;
    registrant.bReadsReplies = true;
    unlinkUnread(slot);
    if (registrant.game != _games.end()) place(slot);
}

void Matchmaker::nameGuests(Registrant& host, int change, double now) {
    int onItsWay = 0;
    for (const GuestOfHost& guest : host.guests) onItsWay += guest.bOnItsWay;
    int come = arrivalsNamed(host, change);
    const bool bNamesNobody = change < 0 || (change > 0 && come == 0);
    for (GuestOfHost& guest : host.guests) {
        GuestSent* sent = _followed.holderOf(guest.followed);
        if (sent && sent->serial != guest.serial) sent = nullptr;
        if (sent) sent->bHostReported = true;
        if (!guest.bOnItsWay) continue;
        if (bNamesNobody) guest.bUnnamed = true;
        if (come > 0) {
            --come;
            guest.bCounted = true;
            if (sent) sent->bCounted = true;
            offItsWay(host, guest);
        } else if (change == 0 && !guest.bUnnamed && now >= guest.sent + NAMED_AFTER) {
            guest.bNamedNotCome = true;
            if (sent) sent->bNamedNotCome = true;
            offItsWay(host, guest);
            countSilentFailure(now);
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
        GuestSent* sent = _followed.holderOf(named->followed);
        if (sent && sent->serial == named->serial) {
            sent->bNamedNotCome = false;
            sent->bCounted = true;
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
    if (_now >= sent->sent + NAMED_AFTER) sent->bGuestBack = true;
}

// ---- pairing --------------------------------------------------------------------

// Pairs until nobody can be paired: the newest guest of all goes first. A
// guest found unfit leaves its list, so each round pairs or shortens a list.
void Matchmaker::matchWaiting(double now) {
    while (!_pairable.empty()) {
        const Games::iterator game = std::prev(_pairable.end())->second;
        const int guestSlot = newestGuest(game->second);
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

int Matchmaker::hostFor(const Game& game, const Registrant& guest) const {
    const int inLine = earliestInLineFor(game, guest);
    int host = inLine < 0 ? newHostFor(game, guest) : -1;
    if (host < 0) host = provenHostFor(game, guest);
    if (host < 0) host = inLine;
    if (host < 0) host = unprovenHostFor(game, guest);
    return host;
}

int Matchmaker::firstFor(const std::map<long, int>& listed, const Registrant& guest) const {
    int looked = 0;
    for (const auto& [key, slot] : listed) {
        if (looked++ == MOST_LOOKED_AT) break;
        ++_lookedAt;
        if (mayGoTo(guest, _slots[size_t(slot)])) return slot;
    }
    return -1;
}

template <class Fit>
int Matchmaker::firstInTurn(const TurnOrder<HostInTurn>& turns, const Registrant& guest,
                            Fit fit) const {
    const auto first = turns.first(
        [&](uint32_t, const HostInTurn& turn) {
            ++_lookedAt;
            const Registrant& host = _slots[size_t(turn.second)];
            return fit(host) && mayGoTo(guest, host);
        },
        MOST_LOOKED_AT);
    return first ? first->second.second : -1;
}

void Matchmaker::pair(int hostSlot, int guestSlot, double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    const Registrant& guest = _slots[size_t(guestSlot)];
    sendMatch(host.address, true, guest);
    sendMatch(guest.address, false, host);
    if (mayLogAbout(guest.address, now)) {
        logLine("match %s hosts %s", host.address.toString().c_str(),
                guest.address.toString().c_str());
    }
    const uint32_t guestIP = guest.address.getIP();
    const uint64_t toHost = endpoint(host.address);
    std::pair<FollowedHandle, long> followed{SharedPlaces<GuestSent>::NONE, -1};
    if (host.bHost) {
        followed = sendGuestTo(hostSlot, guestIP, now);
    } else if (guestIP == host.address.getIP()) {
        // Its game begins for a player of its own address, which takes
        // nobody else's place: it is remembered rather than kept.
        host.bHost = true;
        host.bGameRuns = true;
        rememberHost(host);
        forget(hostSlot, now);
    } else {
        toldToHost(hostSlot);
        followed = sendGuestTo(hostSlot, guestIP, now);
    }
    // After its match a registrant goes to the back of the line: a place in
    // line is earned by waiting, once.
    rememberGuest(_slots[size_t(guestSlot)], toHost, followed, now);
    forget(guestSlot, now);
}

// Whatever it says after its match, its guest is on the way: it does not
// wait in line for another partner meanwhile, and its guest counts against
// its shares and, with its own player, against its room.
void Matchmaker::toldToHost(int hostSlot) {
    Registrant& host = _slots[size_t(hostSlot)];
    host.bWaiting = false;
    host.bAsksForMatch = false;
    becomeHost(hostSlot);
    host.bGameRuns = false;
    host.players = 1;
    host.most = host.heartbeat.maxPlayers;
}

std::pair<Matchmaker::FollowedHandle, long> Matchmaker::sendGuestTo(int hostSlot, uint32_t guestIP,
                                                                    double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    if (host.guests.empty()) host.fewestPlayers = host.players;
    const uint32_t hostIP = host.address.getIP();
    GuestSent record;
    record.sent = now;
    record.slot = hostSlot;
    record.hostId = host.id;
    record.serial = _nextSerial++;
    record.hostIP = hostIP;
    record.guestIP = guestIP;
    record.bToRunningHost = host.bGameRuns;
    record.bLastPlace = roomOf(host) == 1;
    // A guest of the host's own address takes nobody else's turn.
    record.bToUnproven = host.bGameRuns && !host.bProven && hostIP != guestIP;
    // Where a crowd as wide as the places in networks holds them all, the
    // guest followed longest is judged now.
    while (!_followed.hasRoomFor(guestIP) && !_followedAt.empty()) {
        const FollowedAt oldest = _followedAt.front();
        _followedAt.pop_front();
        const GuestSent* sent = _followed.holderOf(oldest.handle);
        if (sent && sent->serial == oldest.serial) judgeNow(oldest.handle, now);
    }
    // Guests that fill a game come before it reports: the game says nothing
    // once full, so its guests on their way take its last place with this
    // one.
    if (record.bLastPlace) {
        for (const GuestOfHost& earlier : host.guests) {
            GuestSent* sent = _followed.holderOf(earlier.followed);
            if (earlier.bOnItsWay && sent && sent->serial == earlier.serial)
                sent->bLastPlace = true;
        }
    }
    const SharedPlaces<GuestSent>::Taken taken = _followed.take(guestIP, record);
    _followedAt.push_back({now, taken.handle, record.serial});
    if (record.bLastPlace) _lastPlacesDue.push_back({now, taken.handle, record.serial});
    GuestOfHost guest;
    guest.sent = now;
    guest.serial = record.serial;
    guest.ip = guestIP;
    guest.followed = taken.handle;
    // A guest of the host's own address takes nobody else's turn.
    guest.bInTurns = hostIP != guestIP;
    if (guest.bInTurns) {
        _onTheirWay.add(hostIP, 1);
        rerank(hostIP);
    }
    if (record.bToUnproven) {
        guest.bToUnproven = true;
        guest.unprovenGame = host.game;
        ++host.game->second.unprovenGuests;
    }
    host.guests.push_back(guest);
    // A running host that is sent a guest waits behind the other hosts.
    host.place = _nextPlace++;
    place(hostSlot);
    if (taken.gaveWay) judge(*taken.gaveWay, now);
    return {taken.handle, record.serial};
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
        --guest.unprovenGame->second.unprovenGuests;
        review(guest.unprovenGame);
    }
}

// Guests, rests and keepings away begin in the order of time, and each
// lasts as long as the others of its kind, so the ones that are over come
// first.
void Matchmaker::expire(double now) {
    while (!_followedAt.empty() && _followedAt.front().sent < now - GUEST_JOIN_TIME) {
        const FollowedAt late = _followedAt.front();
        _followedAt.pop_front();
        const GuestSent* sent = _followed.holderOf(late.handle);
        // One judged early was judged then.
        if (sent && sent->serial == late.serial) judgeNow(late.handle, now);
    }
    // A game with room reports 5 s after a match: one that said nothing
    // since its last place was taken is full.
    while (!_lastPlacesDue.empty() && _lastPlacesDue.front().sent <= now - REPORT_AFTER_MATCH) {
        const FollowedAt due = _lastPlacesDue.front();
        _lastPlacesDue.pop_front();
        const GuestSent* sent = _followed.holderOf(due.handle);
        if (!sent || sent->serial != due.serial || sent->bHostReported) continue;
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
        const HostDeadline over = _rests.front();
        _rests.pop_front();
        const Registrant& host = _slots[size_t(over.slot)];
        if (host.id == over.id && host.restsUntil == over.end) place(over.slot);
    }
    // Its game may pair a guest of that network now.
    while (!_keepingAway.empty() && _keepingAway.front().end <= now) {
        const HostDeadline over = _keepingAway.front();
        _keepingAway.pop_front();
        const Registrant& host = _slots[size_t(over.slot)];
        if (host.id == over.id && host.game != _games.end()) review(host.game);
    }
    while (!_gamesDue.empty() && _gamesDue.front().end <= now) {
        const HostDeadline due = _gamesDue.front();
        _gamesDue.pop_front();
        Registrant& registrant = _slots[size_t(due.slot)];
        if (registrant.id != due.id || registrant.showsGameBy != due.end) continue;
        if (mayLogAbout(registrant.address, now)) {
            logLine("forget %s: showed no game to host", registrant.address.toString().c_str());
        }
        // Its report may yet come: it is remembered as a host.
        registrant.bHost = true;
        registrant.bGameRuns = true;
        rememberHost(registrant);
        forget(due.slot, now);
    }
    while (!_failedAt.empty() && _failedAt.front().first < now - NO_SHOW_MEMORY) {
        const uint32_t ip = _failedAt.front().second;
        const bool bKept = keepsItsMatches(ip);
        _failedMatches.remove(ip, 1);
        _failedAt.pop_front();
        if (keepsItsMatches(ip) != bKept) replaceNetwork(ip);
        rerank(ip);
    }
    while (!_silentFailures.empty() && _silentFailures.front() < now - SILENT_MEMORY) {
        const bool bMayBefore = mayPairWithoutReading();
        _silentFailures.pop_front();
        if (mayPairWithoutReading() != bMayBefore) placeEveryone();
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
    while (!_recentAt.empty() && _recentAt.front().sent < now - GUEST_RETRY_TIME) {
        const RecentAt old = _recentAt.front();
        _recentAt.pop_front();
        const RecentGuest* recent = _recentGuests.holderOf(old.handle);
        if (recent && recent->number == old.number) forgetRecentGuest(old.handle);
    }
}

void Matchmaker::judgeNow(FollowedHandle handle, double now) {
    const GuestSent judged = *_followed.holderOf(handle);
    _followed.release(handle);
    judge(judged, now);
}

void Matchmaker::judge(const GuestSent& sent, double now) {
    const Outcome outcome = outcomeOf(sent);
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
    switch (outcome) {
        case Outcome::CAME:
            if (!host) break;
            if (!guest.bCounted) host->players = std::min(host->players + 1, host->most);
            host->bGameRuns = true;
            // A guest of its own address proves nothing of what it does for
            // others.
            if (sent.guestIP != sent.hostIP) {
                host->bProven = true;
                readsReplies(sent.slot);
            }
            break;
        case Outcome::DID_NOT_GET_IN:
            if (sent.bToUnproven) {
                const double end = now + GUEST_RETRY_TIME;
                _failedAtUnproven[sent.guestIP] = end;
                _failedAtUnprovenAt.emplace_back(end, sent.guestIP);
            }
            countFailedMatch(sent.hostIP, now);
            if (host) {
                host->bProven = false;
                rest(sent.slot, now);
            }
            break;
        case Outcome::DID_NOT_COME:
            countFailedMatch(sent.guestIP, now);
            if (host) keepAway(sent.slot, networkOf(sent.guestIP), now);
            break;
        case Outcome::NEITHER_KEPT_IT:
            countSilentFailure(now);
            countFailedMatch(sent.hostIP, now);
            countFailedMatch(sent.guestIP, now);
            break;
        case Outcome::UNKNOWN:
            break;
    }
    if (!host) return;
    if (host->bHost && !host->bGameRuns && host->guests.empty()) {
        stopHosting(sent.slot);
        joinLine(*host);
    }
    place(sent.slot);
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

void Matchmaker::countSilentFailure(double now) {
    const bool bMayBefore = mayPairWithoutReading();
    _silentFailures.push_back(now);
    if (mayPairWithoutReading() != bMayBefore) placeEveryone();
}

void Matchmaker::placeEveryone() {
    for (int slot = _earliest; slot >= 0;) {
        const int next = _slots[size_t(slot)].later;
        place(slot);
        slot = next;
    }
}

void Matchmaker::keepAway(int slot, uint32_t network, double now) {
    Registrant& host = _slots[size_t(slot)];
    std::vector<std::pair<uint32_t, double>>& away = host.keptAway;
    away.erase(std::remove_if(away.begin(), away.end(),
                              [&](const std::pair<uint32_t, double>& a) {
                                  return a.first == network || a.second <= now;
                              }),
               away.end());
    away.emplace_back(network, now + NO_SHOW_MEMORY);
    _keepingAway.push_back({now + NO_SHOW_MEMORY, slot, host.id});
}

void Matchmaker::rest(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bAlready = now < host.restsUntil;
    host.restsUntil = now + HOST_REST;
    _rests.push_back({host.restsUntil, slot, host.id});
    if (!bAlready && mayLogAbout(host.address, now)) {
        logLine("rest %s: a guest it was sent did not get in", host.address.toString().c_str());
    }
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

void Matchmaker::joinLine(Registrant& registrant) {
    registrant.bWaiting = registrant.bAsksForMatch;
    if (registrant.bWaiting) registrant.place = _nextPlace++;
}

void Matchmaker::unlistGuest(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const Games::iterator game = registrant.game;
    game->second.guests.erase(registrant.listedKey);
    registrant.bListedGuest = false;
    if (!registrant.bListedHost && !registrant.bListedWithRoom) registrant.game = _games.end();
    review(game);
}

void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const bool bWithRoom = mayTakeGuests(registrant);
    const bool bGuest = registrant.bWaiting && mayGoAsGuest(registrant);
    const bool bHost = registrant.bWaiting && (registrant.bReadsReplies || mayPairWithoutReading());
    if (!bWithRoom && !bGuest && !bHost) {
        unplace(registrant);
        return;
    }
    const long key = registrant.place;
    const bool bProven = bWithRoom && registrant.bProven;
    const bool bReading = bWithRoom && registrant.bReadsReplies;
    const uint32_t ip = registrant.address.getIP();
    const Message::Heartbeat& h = registrant.heartbeat;
    const GameView view(h.bFriendsGame, h.productId.str(),
                        h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view(),
                        keepsItsMatches(ip));
    if (registrant.game != _games.end() && GameOrder::view(registrant.game->first) == view &&
        registrant.bListedWithRoom == bWithRoom && registrant.bListedGuest == bGuest &&
        registrant.bListedHost == bHost && registrant.listedKey == key &&
        registrant.bListedProven == bProven && registrant.bListedReading == bReading) {
        review(registrant.game);
        return;
    }
    unplace(registrant);
    auto game = _games.find(view);
    if (game == _games.end()) {
        game = _games
                   .emplace(GameKey{h.bFriendsGame, std::string(std::get<1>(view)),
                                    std::string(std::get<2>(view)), std::get<3>(view)},
                            Game())
                   .first;
    }
    Game& g = game->second;
    if (bWithRoom) {
        if (bProven) {
            g.provenWithRoom.insert(ip, {key, slot}, _onTheirWay);
        } else {
            (bReading ? g.unprovenReading : g.unprovenWithRoom)
                .insert(ip, {key, slot}, _failedMatches);
        }
        ++_hostGamesOf[networkOf(ip)][game];
    }
    if (bGuest) g.guests.emplace(key, slot);
    if (bHost) g.hosts.emplace(key, slot);
    registrant.bListedWithRoom = bWithRoom;
    registrant.bListedGuest = bGuest;
    registrant.bListedHost = bHost;
    registrant.listedKey = key;
    registrant.bListedProven = bProven;
    registrant.bListedReading = bReading;
    registrant.game = game;
    review(game);
}

void Matchmaker::unplace(Registrant& registrant) {
    if (registrant.game == _games.end()) return;
    const Games::iterator game = registrant.game;
    Game& g = game->second;
    const uint32_t ip = registrant.address.getIP();
    if (registrant.bListedWithRoom) {
        turnsOf(registrant).erase(ip, {registrant.listedKey, int(&registrant - _slots.data())});
        const auto games = _hostGamesOf.find(networkOf(ip));
        if (--games->second[game] == 0) games->second.erase(game);
        if (games->second.empty()) _hostGamesOf.erase(games);
    }
    if (registrant.bListedGuest) g.guests.erase(registrant.listedKey);
    if (registrant.bListedHost) g.hosts.erase(registrant.listedKey);
    registrant.bListedWithRoom = registrant.bListedGuest = registrant.bListedHost = false;
    registrant.game = _games.end();
    review(game);
}

// The newest guest can be paired when a host with room, or another in line,
// may take it; if it cannot, nobody of the game can until it leaves the
// list. A game that has guests on their way to its unproven hosts stays, so
// that they are counted in it when they arrive.
void Matchmaker::review(Games::iterator game) {
    Game& g = game->second;
    long pairableAs = -1;
    if (!g.guests.empty()) {
        const auto newest = std::prev(g.guests.end());
        if (hostFor(g, _slots[size_t(newest->second)]) >= 0) pairableAs = newest->first;
    }
    if (pairableAs != g.pairableAs) {
        if (g.pairableAs >= 0) _pairable.erase(g.pairableAs);
        if (pairableAs >= 0) _pairable.emplace(pairableAs, game);
        g.pairableAs = pairableAs;
    }
    if (g.guests.empty() && g.hosts.empty() && g.provenWithRoom.empty() &&
        g.unprovenReading.empty() && g.unprovenWithRoom.empty() && g.unprovenGuests == 0) {
        _games.erase(game);
    }
}

TurnOrder<Matchmaker::HostInTurn>& Matchmaker::turnsOf(const Registrant& host) const {
    Game& game = host.game->second;
    if (host.bListedProven) return game.provenWithRoom;
    return host.bListedReading ? game.unprovenReading : game.unprovenWithRoom;
}

// The hosts of the address's networks take their turns, in every game, by
// what their networks now hold, and a game whose newest guest may now go to
// one of them, or no longer, is looked at again.
void Matchmaker::rerank(uint32_t ip) {
    const auto games = _hostGamesOf.find(networkOf(ip));
    if (games == _hostGamesOf.end()) return;
    for (const auto& [game, listed] : games->second) {
        game->second.provenWithRoom.rerank(ip, _onTheirWay);
        game->second.unprovenReading.rerank(ip, _failedMatches);
        game->second.unprovenWithRoom.rerank(ip, _failedMatches);
        review(game);
    }
}

void Matchmaker::replaceNetwork(uint32_t ip) {
    const auto first = _firstOf16.find(networkOf(ip));
    if (first == _firstOf16.end()) return;
    for (int slot = first->second; slot >= 0;) {
        const int next = _slots[size_t(slot)].nextOf16;
        place(slot);
        slot = next;
    }
}

void Matchmaker::reviewGamesOfNetwork(uint32_t ip) {
    const auto first = _firstOf16.find(networkOf(ip));
    if (first == _firstOf16.end()) return;
    for (int slot = first->second; slot >= 0; slot = _slots[size_t(slot)].nextOf16) {
        const Registrant& registrant = _slots[size_t(slot)];
        if (registrant.game != _games.end()) review(registrant.game);
    }
}

void Matchmaker::touch(int slot) {
    unlink(slot);
    Registrant& registrant = _slots[size_t(slot)];
    registrant.earlier = _latest;
    registrant.later = -1;
    if (_latest >= 0) {
        _slots[size_t(_latest)].later = slot;
    } else {
        _earliest = slot;
    }
    _latest = slot;
}

void Matchmaker::unlink(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.earlier >= 0) {
        _slots[size_t(registrant.earlier)].later = registrant.later;
    } else if (_earliest == slot) {
        _earliest = registrant.later;
    }
    if (registrant.later >= 0) {
        _slots[size_t(registrant.later)].earlier = registrant.earlier;
    } else if (_latest == slot) {
        _latest = registrant.earlier;
    }
    registrant.earlier = -1;
    registrant.later = -1;
}

void Matchmaker::linkUnread(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    registrant.bInUnread = true;
    registrant.olderUnread = _newestUnread;
    registrant.newerUnread = -1;
    if (_newestUnread >= 0) {
        _slots[size_t(_newestUnread)].newerUnread = slot;
    } else {
        _oldestUnread = slot;
    }
    _newestUnread = slot;
}

void Matchmaker::unlinkUnread(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (!registrant.bInUnread) return;
    registrant.bInUnread = false;
    if (registrant.olderUnread >= 0) {
        _slots[size_t(registrant.olderUnread)].newerUnread = registrant.newerUnread;
    } else {
        _oldestUnread = registrant.newerUnread;
    }
    if (registrant.newerUnread >= 0) {
        _slots[size_t(registrant.newerUnread)].olderUnread = registrant.olderUnread;
    } else {
        _newestUnread = registrant.olderUnread;
    }
    registrant.olderUnread = registrant.newerUnread = -1;
}

void Matchmaker::linkNetwork(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    int& first = _firstOf16.try_emplace(networkOf(registrant.address.getIP()), -1).first->second;
    registrant.previousOf16 = -1;
    registrant.nextOf16 = first;
    if (first >= 0) _slots[size_t(first)].previousOf16 = slot;
    first = slot;
}

void Matchmaker::unlinkNetwork(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.previousOf16 >= 0) {
        _slots[size_t(registrant.previousOf16)].nextOf16 = registrant.nextOf16;
    } else {
        const auto first = _firstOf16.find(networkOf(registrant.address.getIP()));
        if (registrant.nextOf16 >= 0) {
            first->second = registrant.nextOf16;
        } else {
            _firstOf16.erase(first);
        }
    }
    if (registrant.nextOf16 >= 0) {
        _slots[size_t(registrant.nextOf16)].previousOf16 = registrant.previousOf16;
    }
    registrant.previousOf16 = registrant.nextOf16 = -1;
}

void Matchmaker::forget(int slot, double now) {
    Registrant& registrant = _slots[size_t(slot)];
    for (GuestOfHost& guest : registrant.guests) offItsWay(registrant, guest);
    registrant.guests.clear();
    if (registrant.bHost) stopHosting(slot);
    unplace(registrant);
    unlink(slot);
    unlinkUnread(slot);
    unlinkNetwork(slot);
    _byEndpoint.erase(endpoint(registrant.address));
    if (registrant.seat != SharedPlaces<int>::NONE) _seats.release(registrant.seat);
    registrant.seat = SharedPlaces<int>::NONE;
    registrant.showsGameBy = -1.0;
    // What is kept about it for later no longer finds it.
    registrant.id = -1;
    _freeSlots.push_back(slot);
}

// A registrant is never among them: coming in takes it out. Once they are as
// many as the capacity, the longest remembered of the network that holds
// the most is forgotten; a host of that network itself is not remembered.
void Matchmaker::rememberHost(const Registrant& host) {
    const uint64_t at = endpoint(host.address);
    unrememberHost(at);
    const SharedPlaces<RememberedHost>::Taken taken = _rememberedHosts.take(
        host.address.getIP(), {at, host.bProven, host.bReadsReplies, host.interval});
    if (taken.gaveWay) _rememberedAt.erase(taken.gaveWay->endpoint);
    if (taken.handle != SharedPlaces<RememberedHost>::NONE) _rememberedAt.emplace(at, taken.handle);
}

void Matchmaker::unrememberHost(uint64_t endpoint) {
    const auto remembered = _rememberedAt.find(endpoint);
    if (remembered == _rememberedAt.end()) return;
    _rememberedHosts.release(remembered->second);
    _rememberedAt.erase(remembered);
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
        guest.address.getIP(),
        {at, host, number, now, followed.first, followed.second, guest.interval, guest.lastHeard});
    if (taken.gaveWay) _lastHostOf.erase(taken.gaveWay->guest);
    if (taken.handle == SharedPlaces<RecentGuest>::NONE) return;
    _lastHostOf.emplace(at, taken.handle);
    _recentAt.push_back({now, taken.handle, number});
}

void Matchmaker::forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle) {
    _lastHostOf.erase(_recentGuests.holderOf(handle)->guest);
    _recentGuests.release(handle);
}

const Matchmaker::RecentGuest* Matchmaker::recentGuest(uint64_t endpoint) const {
    const auto last = _lastHostOf.find(endpoint);
    return last != _lastHostOf.end() ? _recentGuests.holderOf(last->second) : nullptr;
}

Matchmaker::GuestSent* Matchmaker::followedOf(const RecentGuest& recent) {
    if (recent.followed == SharedPlaces<GuestSent>::NONE) return nullptr;
    GuestSent* sent = _followed.holderOf(recent.followed);
    return sent && sent->serial == recent.serial ? sent : nullptr;
}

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

uint64_t Matchmaker::endpoint(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

void Matchmaker::sendRegistered(const Registrant& to) {
    _reply.rewindToWrite();
    Message::writeRegistered(_reply, to.interval);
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
