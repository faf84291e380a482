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

}  // namespace

Matchmaker::Matchmaker(const Settings& settings, MatchmakerOutput& output)
    : _settings(settings),
      _output(output),
      _seats(size_t(settings.capacity), SharedPlaces<int>::Goes::NEWEST),
      _rememberedHosts(size_t(settings.capacity), SharedPlaces<uint64_t>::Goes::OLDEST),
      _followed(size_t(settings.capacity) * GUESTS_FOLLOWED_PER_REGISTRANT,
                SharedPlaces<GuestSent>::Goes::OLDEST),
      _recentGuests(size_t(settings.capacity), SharedPlaces<RecentGuest>::Goes::OLDEST),
      _reply(Packet::NETWORK, MAX_REPLY) {}

void Matchmaker::receive(Packet& datagram, double now) {
    _now = now;
    const NetAddress& from = datagram.address;
    int type = -1;
    if (!Message::readRequestType(datagram, type)) {
        if (mayLogAbout(from, now)) logLine("dropped %s: not a request", from.toString().c_str());
        return;
    }
    if (type == Message::LEAVE) {
        onLeave(from, now);
        return;
    }
    Message::Heartbeat heartbeat;
    if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
        if (mayLogAbout(from, now)) {
            logLine("dropped %s: malformed request of type %d", from.toString().c_str(), type);
        }
        return;
    }
    onHeartbeat(from, heartbeat, now);
}

// Registrants are listed by their last heartbeat, so the silent ones are at
// the front.
void Matchmaker::advance(double now) {
    _now = now;
    const double limit = now - _settings.forget;
    while (_earliest >= 0 && _slots[size_t(_earliest)].lastSeen < limit) {
        const Registrant& silent = _slots[size_t(_earliest)];
        if (mayLogAbout(silent.address, now)) {
            logLine("forget %s: silent", silent.address.toString().c_str());
        }
        const bool bRunningHost = silent.bHost && silent.heartbeat.bInGame;
        const uint64_t silentHost = bRunningHost ? endpoint(silent.address) : NO_ENDPOINT;
        forget(_earliest);
        if (silentHost != NO_ENDPOINT) rememberHost(silentHost);
    }
    expire(now);
    matchWaiting(now);
    reportSuppressed(now);
}

void Matchmaker::onHeartbeat(const NetAddress& from, Message::Heartbeat& heartbeat, double now) {
    if (heartbeat.productId.find("ZRK") == UString::npos) {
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
            if (mayLogAbout(from, now)) {
                logLine("dropped %s: not registered", from.toString().c_str());
            }
            return;
        }
        slot = admit(from, now);
        if (slot < 0) {
            if (mayLogAbout(from, now)) {
                logLine("refuse %s: full, and nobody holds more than its network",
                        from.toString().c_str());
            }
            if (heartbeat.bReplyRequested) sendError(from, "The matchmaking server is full.");
            return;
        }
    }
    holdCounts(heartbeat);
    Registrant& registrant = _slots[size_t(slot)];
    registrant.lastSeen = now;
    touch(slot);
    if (heartbeat.bInGame) {
        onInGame(slot, heartbeat, now);
    } else if (heartbeat.bReplyRequested) {
        onRegistration(slot, heartbeat, bNewcomer, now);
    } else if (!registrant.bHost) {
        // A waiting session's heartbeat keeps it, in the game it names. A
        // host's keeps it too, and changes nothing of what it reported.
        registrant.heartbeat = heartbeat;
    }
    place(slot);
    matchWaiting(now);
}

// A host's guests arrive as the players it reports grow; the players it
// reports fewer while guests are on their way do not give it their places.
void Matchmaker::onInGame(int slot, const Message::Heartbeat& heartbeat, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bNewHost = !host.bHost;
    if (bNewHost) becomeHost(slot);
    const bool bChanged =
        bNewHost || !host.heartbeat.bInGame || !sameGame(host.heartbeat, heartbeat) ||
        host.players != heartbeat.playersHere || host.most != heartbeat.maxPlayers;
    if (!bNewHost) arrivalsAreNamed(host, heartbeat.playersHere - host.players);
    host.showsGameBy = -1.0;
    host.fewestPlayers = std::min(host.fewestPlayers, heartbeat.playersHere);
    host.players = heartbeat.playersHere;
    host.most = heartbeat.maxPlayers;
    host.lastReport = now;
    host.bSilent = false;
    host.bWaiting = false;
    host.bAsksForMatch = false;
    host.heartbeat = heartbeat;
    if (bChanged && mayLogAbout(host.address, now)) {
        logLine("host %s: %d of %d players", host.address.toString().c_str(), heartbeat.playersHere,
                heartbeat.maxPlayers);
    }
}

// A host that registers again stays a host until its guests' join time is
// over (toldToHostIsAHost); anyone else joins the line, or keeps its place
// when it is in line already.
void Matchmaker::onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                                double now) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& last = registrant.heartbeat;
    const bool bChanged = bNewcomer || registrant.bHost || !sameGame(last, heartbeat) ||
                          last.bDoNotMatch != heartbeat.bDoNotMatch;
    registrant.heartbeat = heartbeat;
    registrant.bAsksForMatch = !heartbeat.bDoNotMatch;
    if (registrant.bHost && registrant.guests.empty()) stopHosting(slot);
    if (!registrant.bHost) {
        if (registrant.bWaiting) {
            registrant.bWaiting = registrant.bAsksForMatch;
        } else {
            joinLine(registrant);
        }
        if (heartbeat.bDoNotMatch) {
            aHostAtOnceShowsItsGame(slot, now);
        } else {
            registrant.showsGameBy = -1.0;
        }
    }
    const auto lastHost = _lastHostOf.find(endpoint(registrant.address));
    registrant.avoid = lastHost != _lastHostOf.end()
                           ? _recentGuests.holderOf(lastHost->second)->host
                           : NO_ENDPOINT;
    if (!registrant.bAnswered || now - registrant.lastAnswered >= REGISTERED_REPLY_SPACING) {
        sendRegistered(registrant.address);
        registrant.bAnswered = true;
        registrant.lastAnswered = now;
    }
    if (bChanged && mayLogAbout(registrant.address, now)) {
        logLine("register %s: %s%s%s%s", registrant.address.toString().c_str(),
                heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                heartbeat.bFriendsGame ? "'" : "", heartbeat.bDoNotMatch ? ", hosts at once" : "");
    }
}

int Matchmaker::find(const NetAddress& from) const {
    const auto known = _byEndpoint.find(endpoint(from));
    return known != _byEndpoint.end() ? known->second : -1;
}

// A session registers first; a remembered host comes back by its in-game
// heartbeat.
bool Matchmaker::mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const {
    return heartbeat.bReplyRequested ||
           (heartbeat.bInGame && _rememberedAt.count(endpoint(from)) > 0);
}

// A full server gives the newcomer the place of the newest registrant of
// the network that holds the most, when that holds more than the
// newcomer's own.
int Matchmaker::admit(const NetAddress& from, double now) {
    const SharedPlaces<int>::Taken taken = _seats.take(from.getIP(), -1);
    if (taken.handle == SharedPlaces<int>::NONE) return -1;
    if (taken.gaveWay) {
        Registrant& gone = _slots[size_t(*taken.gaveWay)];
        gone.seat = SharedPlaces<int>::NONE;
        if (mayLogAbout(gone.address, now)) {
            logLine("forget %s: its place went to %s, of a network that holds fewer",
                    gone.address.toString().c_str(), from.toString().c_str());
        }
        forget(*taken.gaveWay);
    }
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
        fresh.noShows.swap(old.noShows);
        fresh.keptAway.swap(old.keptAway);
        fresh.guests.clear();
        fresh.noShows.clear();
        fresh.keptAway.clear();
        old = std::move(fresh);
    }
    Registrant& registrant = _slots[size_t(slot)];
    registrant.address = from;
    registrant.id = _nextId++;
    registrant.seat = taken.handle;
    *_seats.holderOf(taken.handle) = slot;
    registrant.place = _nextPlace++;
    registrant.game = _games.end();
    _byEndpoint.emplace(endpoint(from), slot);
    unrememberHost(endpoint(from));
    return slot;
}

// A game takes at most PlayerInfo::MAX_PLAYERS players, and a running host
// counts its own: other counts are no game's, and would let one heartbeat
// draw more guests than any game takes.
void Matchmaker::holdCounts(Message::Heartbeat& heartbeat) {
    heartbeat.maxPlayers = std::min(heartbeat.maxPlayers, PlayerInfo::MAX_PLAYERS);
    heartbeat.playersHere =
        heartbeat.bInGame ? std::min(std::max(heartbeat.playersHere, 1), heartbeat.maxPlayers) : 0;
}

// Pairs until nobody can be paired: the newest guest of all goes first. A
// guest or a host found unfit leaves that list, so each round pairs or
// shortens a list.
void Matchmaker::matchWaiting(double now) {
    while (!_pairable.empty()) {
        Game& game = std::prev(_pairable.end())->second->second;
        const int guestSlot = newestIsTheGuest(game);
        const Registrant& guest = _slots[size_t(guestSlot)];
        const int host = hostFor(game, guest);
        if (host < 0) {
            // A failed match counted since the game was last looked at keeps
            // its guest from the hosts it had.
            review(std::prev(_pairable.end())->second);
            continue;
        }
        if (!mayGoAsGuest(guest)) {
            unlist(&Game::guests, guestSlot);
            continue;
        }
        pair(host, guestSlot, now);
    }
}

// Everyone older in line had its chance: the one that just came is the one
// whose partner is looked for.
int Matchmaker::newestIsTheGuest(const Game& game) const {
    return std::prev(game.guests.end())->second;
}

// A game with free places heartbeats for guests, and its players wait for
// them: it gets each new partner while it has room, if it has shown that it
// takes them. Guests are what hosts take from the players, so the hosts'
// networks take turns at them: a crowd of hosts gets its network's turns.
int Matchmaker::provenHostsFirst(const Game& game, const Registrant& guest) const {
    const auto first = game.provenWithRoom.first([&](uint32_t, const HostInTurn& host) {
        return mayGoTo(guest, _slots[size_t(host.second)]);
    });
    return first ? first->second.second : -1;
}

// The registrant that waited longest has earned the game that begins.
int Matchmaker::theEarliestInLineHosts(const Game& game, const Registrant& guest) const {
    return firstFor(game.hosts, guest);
}

// A host that has let nobody in yet may be a liar as well as a new game: it
// gets a guest that nobody else takes, and only while no guest is on its way
// to its /16. A host's count tells how many of its guests came, not which:
// while only one is on its way, one that does not come is known; and hosts
// that let nobody in cost the players one guest at a time, however many of
// them one /16 runs.
int Matchmaker::unprovenHostsLast(const Game& game, const Registrant& guest) const {
    const uint64_t noGuestOnItsWay = 0;
    const auto first = game.unprovenWithRoom.first(
        [&](uint32_t, const HostInTurn& host) {
            return mayGoTo(guest, _slots[size_t(host.second)]);
        },
        noGuestOnItsWay);
    return first ? first->second.second : -1;
}

int Matchmaker::hostFor(const Game& game, const Registrant& guest) const {
    int host = provenHostsFirst(game, guest);
    if (host < 0) host = theEarliestInLineHosts(game, guest);
    if (host < 0) host = unprovenHostsLast(game, guest);
    return host;
}

// A place in line is earned by waiting, once: a registrant that kept its
// place after a match would be everybody's partner by registering again.
void Matchmaker::placeEarnedOnce(Registrant& registrant) {
    registrant.place = _nextPlace++;
}

// Whatever it says after its match, its guest is on the way: it does not
// wait in line for another partner meanwhile, and its guest counts against
// its shares and, with its own player, against its room.
void Matchmaker::toldToHostIsAHost(int hostSlot) {
    Registrant& host = _slots[size_t(hostSlot)];
    host.bWaiting = false;
    host.bAsksForMatch = false;
    becomeHost(hostSlot);
    host.players = 1;
    host.most = host.heartbeat.maxPlayers;
}

// One sender that goes as a guest again and again takes a host's place each
// time, and its players' time.
bool Matchmaker::aGuestOncePerJoinTime(const Registrant& registrant) const {
    const auto last = _lastHostOf.find(endpoint(registrant.address));
    return last == _lastHostOf.end() ||
           _now - _recentGuests.holderOf(last->second)->sent >= GUEST_JOIN_TIME;
}

// A player whose game did not begin evidently could not join that host.
// Another player of its address may go there: players behind one router
// may all join one host.
bool Matchmaker::notToTheSameHostAgain(const Registrant& guest, const Registrant& host) const {
    return endpoint(host.address) != guest.avoid;
}

// Free places less the guests on their way, and within the join time the
// guests sent count against the fewest players reported since, so that a
// host that reports its guests and then reports them gone gets no more
// guests in that time than it had free places.
int Matchmaker::roomOfAHost(const Registrant& host) const {
    const int sent = int(host.guests.size());
    const int onTheWay = int(std::count_if(host.guests.begin(), host.guests.end(),
                                           [](const GuestOfHost& g) { return !g.bCounted; }));
    const int fewest = sent == 0 ? host.players : host.fewestPlayers;
    return host.most - std::max(host.players + onTheWay, fewest + sent);
}

// Guests come, and players leave, between two reports: when the host reports
// as many more as are on their way, they all came; when fewer, any of them
// may be the ones that did not, and when it reports fewer, a player that
// left may hide one that came: then none is named.
void Matchmaker::arrivalsAreNamed(Registrant& host, int change) {
    int onTheWay = 0;
    for (const GuestOfHost& guest : host.guests) onTheWay += !guest.bCounted;
    const bool bAmbiguous = change < 0 || (change > 0 && change < onTheWay);
    int arrived = std::max(change, 0);
    for (GuestOfHost& guest : host.guests) {
        if (guest.bCounted) continue;
        guest.bUnnamed |= bAmbiguous;
        guest.bReportedSoon |= _now <= guest.sent + REPORT_AFTER_MATCH;
        if (arrived == 0) continue;
        --arrived;
        guest.bCounted = true;
        // A guest of its own address proves nothing of what it does for
        // others.
        host.bProven |= guest.bOnTheWay;
        GuestSent* sent = _followed.holderOf(guest.followed);
        if (sent && sent->serial == guest.serial) sent->bCounted = true;
        arrivedOrJudged(host, guest);
    }
}

// A running game with room reports 5 s after each match at the latest
// (sooner when its guest comes), and not at all once it is full: a host that
// sent nothing in that time had filled, with the guests on their way, and
// those are not its no-shows; it counts as full until it reports again. A
// host that never let a guest in is given no such benefit: a liar falls
// silent as a full game does.
bool Matchmaker::aSilentProvenHostIsFull(const Registrant& host, const GuestOfHost& guest) const {
    return host.bProven && !guest.bReportedSoon;
}

// The next guest of a network whose guest did not come would most likely not
// come either, and take a place meanwhile: a network's guests are one
// player, or one griefer, far more often than several.
bool Matchmaker::aNetworkThatDidNotComeIsKeptAway(const Registrant& guest,
                                                  const Registrant& host) const {
    const uint32_t network = networkOf(guest.address.getIP());
    return std::none_of(host.keptAway.begin(), host.keptAway.end(),
                        [&](const std::pair<uint32_t, double>& away) {
                            return away.first == network && _now < away.second;
                        });
}

// Anyone can register and not show, from any address of a network: no-shows
// that one network's guests explain say nothing of the host. And a game
// reports its count, so a player that leaves as another comes hides that
// one: one no-show more than a network explains may be the game's own. Two
// more are players waiting in vain.
bool Matchmaker::probationNeedsTwoNetworks(const Registrant& host) const {
    long most = 0;
    for (const NoShow& one : host.noShows) {
        most = std::max(
            most,
            long(std::count_if(host.noShows.begin(), host.noShows.end(),
                               [&](const NoShow& other) { return other.network == one.network; })));
    }
    return long(host.noShows.size()) >= most + 2;
}

void Matchmaker::aHostAtOnceShowsItsGame(int slot, double now) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.showsGameBy >= 0.0) return;
    registrant.showsGameBy = now + GUEST_JOIN_TIME;
    _gamesDue.push_back({registrant.showsGameBy, slot, registrant.id});
}

void Matchmaker::fallSilent(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    host.bSilent = true;
    for (GuestOfHost& guest : host.guests) guest.bExcused |= !guest.bCounted;
    if (mayLogAbout(host.address, now)) {
        logLine("silent %s: counted as full until it reports", host.address.toString().c_str());
    }
}

// A guest sent is followed through its join time; once the guests followed
// are as many as they may be, one of a network that holds more gives way.
bool Matchmaker::mayGoAsGuest(const Registrant& registrant) const {
    return aGuestOncePerJoinTime(registrant) && _followed.hasRoomFor(registrant.address.getIP());
}

bool Matchmaker::takesGuests(const Registrant& host) const {
    return host.bHost && host.heartbeat.bInGame && !host.bOnProbation && !host.bSilent &&
           roomOfAHost(host) > 0;
}

bool Matchmaker::mayGoTo(const Registrant& guest, const Registrant& host) const {
    return &host != &guest && notToTheSameHostAgain(guest, host) &&
           aNetworkThatDidNotComeIsKeptAway(guest, host) && neitherFailedMore(guest, host);
}

int Matchmaker::firstFor(const std::map<long, int>& listed, const Registrant& guest) const {
    for (const auto& [key, slot] : listed) {
        if (mayGoTo(guest, _slots[size_t(slot)])) return slot;
    }
    return -1;
}

TurnOrder<Matchmaker::HostInTurn>& Matchmaker::turnsOf(const Registrant& host) const {
    Game& game = host.game->second;
    return host.bListedProven ? game.provenWithRoom : game.unprovenWithRoom;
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
    const uint64_t toGuest = endpoint(guest.address);
    const uint64_t toHost = endpoint(host.address);
    const uint32_t guestIP = guest.address.getIP();
    forget(guestSlot);
    std::pair<FollowedHandle, long> followed{SharedPlaces<GuestSent>::NONE, -1};
    if (host.bHost) {
        followed = sendGuestTo(hostSlot, guestIP, now);
    } else if (guestIP == host.address.getIP()) {
        // Its game begins for a player of its own address, which takes
        // nobody else's place: it is remembered rather than kept.
        forget(hostSlot);
        rememberHost(toHost);
    } else {
        toldToHostIsAHost(hostSlot);
        followed = sendGuestTo(hostSlot, guestIP, now);
    }
    rememberGuest(toGuest, toHost, followed, now);
}

void Matchmaker::onLeave(const NetAddress& from, double now) {
    const int slot = find(from);
    if (slot >= 0) {
        for (const GuestOfHost& guest : _slots[size_t(slot)].guests) {
            GuestSent* sent = _followed.holderOf(guest.followed);
            if (sent && sent->serial == guest.serial) sent->bHostLeft = true;
        }
        forget(slot);
        if (mayLogAbout(from, now)) logLine("leave %s", from.toString().c_str());
        return;
    }
    const auto last = _lastHostOf.find(endpoint(from));
    if (last != _lastHostOf.end()) {
        const RecentGuest& recent = *_recentGuests.holderOf(last->second);
        if (recent.followed != SharedPlaces<GuestSent>::NONE) {
            GuestSent* sent = _followed.holderOf(recent.followed);
            if (sent && sent->serial == recent.serial) sent->bGuestLeft = true;
        }
    }
    unrememberHost(endpoint(from));
}

std::pair<Matchmaker::FollowedHandle, long> Matchmaker::sendGuestTo(int hostSlot, uint32_t guestIP,
                                                                    double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    if (host.guests.empty()) host.fewestPlayers = host.players;
    const uint32_t hostIP = host.address.getIP();
    const long serial = _nextSerial++;
    const SharedPlaces<GuestSent>::Taken taken = _followed.take(
        guestIP,
        {now, hostSlot, host.id, serial, hostIP, guestIP, host.heartbeat.bInGame, host.bProven});
    _followedAt.push_back({now, taken.handle, serial});
    GuestOfHost guest{now, serial, guestIP, taken.handle};
    // A guest of the host's own address takes nobody else's turn.
    guest.bOnTheWay = hostIP != guestIP;
    if (guest.bOnTheWay) {
        _onTheirWay.add(hostIP, 1);
        rerank(hostIP);
    }
    host.guests.push_back(guest);
    placeEarnedOnce(host);
    place(hostSlot);
    if (taken.gaveWay) endJoinTime(*taken.gaveWay, now);
    return {taken.handle, serial};
}

void Matchmaker::arrivedOrJudged(Registrant& host, GuestOfHost& guest) {
    if (!guest.bOnTheWay) return;
    guest.bOnTheWay = false;
    _onTheirWay.remove(host.address.getIP(), 1);
    rerank(host.address.getIP());
}

// The hosts of the address's networks take their turns, in every game, by
// what their networks now hold, and a game whose newest guest may now go to
// one of them, or no longer, is looked at again.
void Matchmaker::rerank(uint32_t ip) {
    const auto games = _gamesOf.find(AddressShares::groupOf(ip, AddressShares::NETWORK16));
    if (games == _gamesOf.end()) return;
    for (const auto& [game, listed] : games->second) {
        game->second.provenWithRoom.rerank(ip, _onTheirWay);
        game->second.unprovenWithRoom.rerank(ip, _onTheirWay);
        review(game);
    }
}

// Who may be paired with the registrants of the address's /16 has changed:
// the games they are listed in are looked at again.
void Matchmaker::reviewGamesOf(uint32_t ip) {
    const auto games = _gamesOf.find(AddressShares::groupOf(ip, AddressShares::NETWORK16));
    if (games == _gamesOf.end()) return;
    for (const auto& [game, listed] : games->second) review(game);
}

void Matchmaker::becomeHost(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = true;
    host.showsGameBy = -1.0;
}

void Matchmaker::stopHosting(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = false;
    host.bSilent = false;
}

void Matchmaker::joinLine(Registrant& registrant) {
    registrant.bWaiting = registrant.bAsksForMatch;
    if (registrant.bWaiting) placeEarnedOnce(registrant);
}

void Matchmaker::unlist(std::map<long, int> Game::*list, int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const Games::iterator game = registrant.game;
    (game->second.*list).erase(registrant.listedKey);
    (list == &Game::guests ? registrant.bListedGuest : registrant.bListedHost) = false;
    if (!registrant.bListedGuest && !registrant.bListedHost && !registrant.bListedWithRoom) {
        registrant.game = _games.end();
    }
    review(game);
}

// Guests and probations begin in the order of time, and each lasts as long
// as the others of its kind, so the ones that are over come first.
void Matchmaker::expire(double now) {
    while (!_followedAt.empty() && _followedAt.front().sent < now - GUEST_JOIN_TIME) {
        const FollowedAt late = _followedAt.front();
        _followedAt.pop_front();
        const GuestSent* sent = _followed.holderOf(late.handle);
        // One that gave way to a later guest was judged then.
        if (!sent || sent->serial != late.serial) continue;
        const GuestSent judged = *sent;
        _followed.release(late.handle);
        endJoinTime(judged, now);
    }
    while (!_probations.empty() && _probations.front().end <= now) {
        const HostDeadline over = _probations.front();
        _probations.pop_front();
        Registrant& host = _slots[size_t(over.slot)];
        if (host.id != over.id || host.probationEnd != over.end) continue;
        host.bOnProbation = false;
        if (host.bHost) place(over.slot);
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
        const Registrant& registrant = _slots[size_t(due.slot)];
        if (registrant.id != due.id || registrant.showsGameBy != due.end) continue;
        if (mayLogAbout(registrant.address, now)) {
            logLine("forget %s: showed no game to host", registrant.address.toString().c_str());
        }
        forget(due.slot);
    }
    while (!_failedAt.empty() && _failedAt.front().first < now - NO_SHOW_MEMORY) {
        const uint32_t ip = _failedAt.front().second;
        _failedMatches.remove(ip, 1);
        _failedAt.pop_front();
        reviewGamesOf(ip);
    }
    while (!_recentAt.empty() && _recentAt.front().sent < now - GUEST_RETRY_TIME) {
        const RecentAt old = _recentAt.front();
        _recentAt.pop_front();
        const RecentGuest* recent = _recentGuests.holderOf(old.handle);
        if (recent && recent->number == old.number) forgetRecentGuest(old.handle);
    }
}

// By the end of its join time a guest that came has been counted, unless
// its host fell silent with a full game; one that has not did not come. A
// host told to host whose game never ran, and a host that registered again,
// stop hosting with their last guest's join time.
void Matchmaker::endJoinTime(const GuestSent& sent, double now) {
    Registrant& host = _slots[size_t(sent.slot)];
    if (host.id != sent.hostId) {
        aFailedMatchCountsAgainstTheSilent(sent, false, now);
        return;
    }
    const auto at = std::find_if(host.guests.begin(), host.guests.end(),
                                 [&](const GuestOfHost& g) { return g.serial == sent.serial; });
    if (!at->bCounted && !at->bExcused && aSilentProvenHostIsFull(host, *at)) {
        fallSilent(sent.slot, now);
    }
    arrivedOrJudged(host, *at);
    const GuestOfHost guest = *at;
    host.guests.erase(at);
    const bool bNamedNoShow = !guest.bCounted && !guest.bExcused && !guest.bUnnamed;
    aFailedMatchCountsAgainstTheSilent(sent, bNamedNoShow, now);
    if (bNamedNoShow) {
        const uint32_t network = networkOf(guest.ip);
        std::vector<NoShow>& noShows = host.noShows;
        noShows.erase(noShows.begin(),
                      std::find_if(noShows.begin(), noShows.end(), [&](const NoShow& n) {
                          return n.judged >= now - NO_SHOW_MEMORY;
                      }));
        noShows.push_back({now, network});
        keepAway(sent.slot, network, now);
        if (probationNeedsTwoNetworks(host)) putOnProbation(sent.slot, now);
    }
    if (host.bHost && !host.heartbeat.bInGame && host.guests.empty()) {
        stopHosting(sent.slot);
        joinLine(host);
    }
    place(sent.slot);
}

// A session leaves the server whenever it stops: one whose game did not
// begin leaves within seconds of its match. A griefer that registers and
// then neither joins nor hosts says nothing at all; two that are paired with
// each other both fail their match.
void Matchmaker::aFailedMatchCountsAgainstTheSilent(const GuestSent& sent, bool bNamedNoShow,
                                                    double now) {
    if (sent.bCounted) return;
    if (sent.bToRunningHost) {
        if (bNamedNoShow && !sent.bGuestLeft) {
            countFailedMatch(sent.guestIP, now);
        } else if (!sent.bToProvenHost && sent.bGuestLeft) {
            countFailedMatch(sent.hostIP, now);
        }
        return;
    }
    if (!sent.bHostLeft) countFailedMatch(sent.hostIP, now);
    if (!sent.bGuestLeft) countFailedMatch(sent.guestIP, now);
}

// Only one of two that said nothing may be the one that did not begin the
// game: when the other left, it is.
void Matchmaker::countFailedMatch(uint32_t ip, double now) {
    _failedMatches.add(ip, 1);
    _failedAt.emplace_back(now, ip);
    reviewGamesOf(ip);
    const NetAddress who(ip, 0);
    if (mayLogAbout(who, now)) {
        logLine("failed match: counted against %s, which did not keep it", who.toString().c_str());
    }
}

bool Matchmaker::neitherFailedMore(const Registrant& a, const Registrant& b) const {
    const uint32_t ofA = a.address.getIP();
    const uint32_t ofB = b.address.getIP();
    const int level = AddressShares::levelApart(ofA, ofB);
    if (level == AddressShares::LEVELS) return true;
    const uint64_t failedA = _failedMatches.heldBy(ofA, level);
    const uint64_t failedB = _failedMatches.heldBy(ofB, level);
    return failedA <= failedB + 1 && failedB <= failedA + 1;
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

void Matchmaker::putOnProbation(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bAlready = host.bOnProbation;
    host.bOnProbation = true;
    host.bProven = false;
    host.noShows.clear();
    host.probationEnd = now + NO_SHOW_PROBATION;
    _probations.push_back({host.probationEnd, slot, host.id});
    if (!bAlready && mayLogAbout(host.address, now)) {
        logLine("probation %s: guests of several networks sent there did not come",
                host.address.toString().c_str());
    }
}

void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const bool bWithRoom = takesGuests(registrant);
    const bool bGuest = registrant.bWaiting && mayGoAsGuest(registrant);
    const bool bHost = registrant.bWaiting;
    if (!bWithRoom && !bGuest && !bHost) {
        unplace(registrant);
        return;
    }
    const long key = registrant.place;
    const bool bProven = bWithRoom && registrant.bProven;
    const Message::Heartbeat& h = registrant.heartbeat;
    const GameView view(h.bFriendsGame, h.productId.str(),
                        h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view());
    if (registrant.game != _games.end() && GameOrder::view(registrant.game->first) == view &&
        registrant.bListedWithRoom == bWithRoom && registrant.bListedGuest == bGuest &&
        registrant.bListedHost == bHost && registrant.listedKey == key &&
        registrant.bListedProven == bProven) {
        review(registrant.game);
        return;
    }
    unplace(registrant);
    auto game = _games.find(view);
    if (game == _games.end()) {
        game = _games
                   .emplace(GameKey{h.bFriendsGame, std::string(std::get<1>(view)),
                                    std::string(std::get<2>(view))},
                            Game())
                   .first;
    }
    Game& g = game->second;
    const uint32_t ip = registrant.address.getIP();
    ++_gamesOf[AddressShares::groupOf(ip, AddressShares::NETWORK16)][game];
    if (bWithRoom) {
        (bProven ? g.provenWithRoom : g.unprovenWithRoom).insert(ip, {key, slot}, _onTheirWay);
    }
    if (bGuest) g.guests.emplace(key, slot);
    if (bHost) g.hosts.emplace(key, slot);
    registrant.bListedWithRoom = bWithRoom;
    registrant.bListedGuest = bGuest;
    registrant.bListedHost = bHost;
    registrant.listedKey = key;
    registrant.bListedProven = bProven;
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
    }
    const auto games = _gamesOf.find(AddressShares::groupOf(ip, AddressShares::NETWORK16));
    if (--games->second[game] == 0) games->second.erase(game);
    if (games->second.empty()) _gamesOf.erase(games);
    if (registrant.bListedGuest) g.guests.erase(registrant.listedKey);
    if (registrant.bListedHost) g.hosts.erase(registrant.listedKey);
    registrant.bListedWithRoom = registrant.bListedGuest = registrant.bListedHost = false;
    registrant.game = _games.end();
    review(game);
}

// The newest guest can be paired when a host with room, or another in line,
// may take it; if it cannot, nobody of the game can until it leaves the
// list.
void Matchmaker::review(Games::iterator game) {
    Game& g = game->second;
    long pairableAs = -1;
    if (!g.guests.empty()) {
        const auto newest = std::prev(g.guests.end());
        const Registrant& guest = _slots[size_t(newest->second)];
        if (hostFor(g, guest) >= 0) {
            pairableAs = newest->first;
        }
    }
    if (pairableAs != g.pairableAs) {
        if (g.pairableAs >= 0) _pairable.erase(g.pairableAs);
        if (pairableAs >= 0) _pairable.emplace(pairableAs, game);
        g.pairableAs = pairableAs;
    }
    if (g.guests.empty() && g.hosts.empty() && g.provenWithRoom.empty() &&
        g.unprovenWithRoom.empty()) {
        _games.erase(game);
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

void Matchmaker::forget(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    if (registrant.bHost) stopHosting(slot);
    unplace(registrant);
    unlink(slot);
    _byEndpoint.erase(endpoint(registrant.address));
    if (registrant.seat != SharedPlaces<int>::NONE) _seats.release(registrant.seat);
    registrant.seat = SharedPlaces<int>::NONE;
    for (GuestOfHost& guest : registrant.guests) arrivedOrJudged(registrant, guest);
    registrant.guests.clear();
    registrant.showsGameBy = -1.0;
    // What is kept about it for later no longer finds it.
    registrant.id = -1;
    _freeSlots.push_back(slot);
}

// A registrant is never among them: coming in takes it out. Once they are as
// many as the capacity, the longest remembered of the network that holds
// the most is forgotten; a host of that network itself is not remembered.
void Matchmaker::rememberHost(uint64_t endpoint) {
    const SharedPlaces<uint64_t>::Taken taken = _rememberedHosts.take(ipOf(endpoint), endpoint);
    if (taken.gaveWay) _rememberedAt.erase(*taken.gaveWay);
    if (taken.handle != SharedPlaces<uint64_t>::NONE) _rememberedAt.emplace(endpoint, taken.handle);
}

void Matchmaker::unrememberHost(uint64_t endpoint) {
    const auto remembered = _rememberedAt.find(endpoint);
    if (remembered == _rememberedAt.end()) return;
    _rememberedHosts.release(remembered->second);
    _rememberedAt.erase(remembered);
}

// The guests kept are at most the capacity: the oldest of the network that
// holds the most go first.
void Matchmaker::rememberGuest(uint64_t guest, uint64_t host,
                               std::pair<FollowedHandle, long> followed, double now) {
    const auto last = _lastHostOf.find(guest);
    if (last != _lastHostOf.end()) forgetRecentGuest(last->second);
    const long number = _nextGuestNumber++;
    const SharedPlaces<RecentGuest>::Taken taken = _recentGuests.take(
        ipOf(guest), {guest, host, number, now, followed.first, followed.second});
    if (taken.gaveWay) _lastHostOf.erase(taken.gaveWay->guest);
    if (taken.handle == SharedPlaces<RecentGuest>::NONE) return;
    _lastHostOf.emplace(guest, taken.handle);
    _recentAt.push_back({now, taken.handle, number});
}

void Matchmaker::forgetRecentGuest(SharedPlaces<RecentGuest>::Handle handle) {
    _lastHostOf.erase(_recentGuests.holderOf(handle)->guest);
    _recentGuests.release(handle);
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

void Matchmaker::sendRegistered(const NetAddress& to) {
    _reply.rewindToWrite();
    Message::writeRegistered(_reply, _settings.interval);
    _output.send(_reply, to);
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
