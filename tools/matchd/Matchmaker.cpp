#include "Matchmaker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "campaign/PlayerInfo.h"

namespace {

// Replies are a few dozen bytes.
constexpr int MAX_REPLY = 2048;
// Added to the place of a running host none of whose guests came yet, so
// that it is offered guests after every host whose guests came.
constexpr long UNPROVEN = 1L << 62;

bool sameGame(const MasterServerMessage::Heartbeat& a, const MasterServerMessage::Heartbeat& b) {
    return a.bFriendsGame == b.bFriendsGame && a.productId == b.productId &&
           (!a.bFriendsGame || a.keyword == b.keyword);
}

// A host and its guests together are sent no more guests within the join
// time than as many games as they may run have free places.
NetworkShares::Limits limitsOf(const Matchmaker::Settings& settings) {
    NetworkShares::Limits limits;
    limits.registrantsPerAddress = settings.perAddress;
    limits.hostsPerAddress = settings.hostsPerAddress;
    limits.hostsPerNetwork = settings.hostsPerNetwork;
    limits.guestsPerAddress = settings.hostsPerAddress * (PlayerInfo::MAX_PLAYERS - 1);
    limits.guestsPerNetwork = settings.hostsPerNetwork * (PlayerInfo::MAX_PLAYERS - 1);
    return limits;
}

}  // namespace

Matchmaker::Matchmaker(const Settings& settings, MatchmakerOutput& output)
    : _settings(settings),
      _output(output),
      _shares(limitsOf(settings)),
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
        const int slot = find(from);
        if (slot >= 0) {
            forget(slot);
            if (mayLogAbout(from, now)) logLine("leave %s", from.toString().c_str());
        } else {
            unrememberHost(endpoint(from));
        }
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
        if (const Refusal* refusal = noRoomFor(from, heartbeat)) {
            if (mayLogAbout(from, now)) {
                logLine("refuse %s: %s", from.toString().c_str(), refusal->why);
            }
            if (heartbeat.bReplyRequested) sendError(from, refusal->text);
            return;
        }
        slot = admit(from);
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
    if (bNewHost) {
        if (const NetworkShares::Whose full = _shares.hostsFull(host.address.getIP())) {
            if (mayLogAbout(host.address, now)) {
                logLine("refuse %s: too many hosts from its %s", host.address.toString().c_str(),
                        NetworkShares::nameOf(full));
            }
            return;
        }
        becomeHost(slot);
    }
    const bool bChanged =
        bNewHost || !host.heartbeat.bInGame || !sameGame(host.heartbeat, heartbeat) ||
        host.players != heartbeat.playersHere || host.most != heartbeat.maxPlayers;
    int arrived = bNewHost ? 0 : heartbeat.playersHere - host.players;
    for (GuestOfHost& guest : host.guests) {
        if (arrived <= 0) break;
        if (!guest.bCounted) {
            guest.bCounted = true;
            host.bProven = true;
            --arrived;
        }
    }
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
    }
    const auto lastHost = _lastHostOf.find(endpoint(registrant.address));
    registrant.avoid = lastHost != _lastHostOf.end() ? lastHost->second.host : NO_ENDPOINT;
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

const Matchmaker::Refusal* Matchmaker::noRoomFor(const NetAddress& from,
                                                 const Message::Heartbeat& heartbeat) const {
    static const Refusal full{"full", "The matchmaking server is full."};
    static const Refusal crowdedAddress{"too many from its address",
                                        "Too many players from your address."};
    static const Refusal hostingAddress{"too many hosts from its address",
                                        "Too many games from your address."};
    static const Refusal hostingNetwork{"too many hosts from its network",
                                        "Too many games from your network."};
    if (_byEndpoint.size() >= size_t(_settings.capacity)) return &full;
    if (_shares.registrantsFull(from.getIP())) return &crowdedAddress;
    if (!heartbeat.bInGame) return nullptr;
    switch (_shares.hostsFull(from.getIP())) {
        case NetworkShares::ADDRESS:
            return &hostingAddress;
        case NetworkShares::NETWORK:
            return &hostingNetwork;
        default:
            return nullptr;
    }
}

int Matchmaker::admit(const NetAddress& from) {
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
        fresh.judged.swap(old.judged);
        fresh.keptAway.swap(old.keptAway);
        fresh.guests.clear();
        fresh.judged.clear();
        fresh.keptAway.clear();
        old = std::move(fresh);
    }
    Registrant& registrant = _slots[size_t(slot)];
    registrant.address = from;
    registrant.id = _nextId++;
    registrant.place = _nextPlace++;
    registrant.game = _games.end();
    _byEndpoint.emplace(endpoint(from), slot);
    _shares.addRegistrant(from.getIP());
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
        if (!mayGoAsGuest(guest)) {
            unlist(&Game::guests, guestSlot);
            continue;
        }
        int host = aRunningHostWithRoomFirst(game, guest);
        if (host < 0) {
            host = theEarliestInLineHosts(game, guest);
            if (!mayHost(_slots[size_t(host)], guest)) {
                unlist(&Game::hosts, host);
                continue;
            }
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
// them: it gets each new partner while it has room.
int Matchmaker::aRunningHostWithRoomFirst(const Game& game, const Registrant& guest) const {
    return firstFor(game.hostsWithRoom, guest);
}

// A host whose guests came has shown it takes them: it is offered guests
// before one that never reported a guest, and placeEarnedOnce takes turns
// among each.
long Matchmaker::provenHostsFirst(const Registrant& host) const {
    return (host.bProven ? 0 : UNPROVEN) + host.place;
}

// The registrant that waited longest has earned the game that begins.
int Matchmaker::theEarliestInLineHosts(const Game& game, const Registrant& guest) const {
    return firstFor(game.hosts, guest);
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
    return last == _lastHostOf.end() || _now - last->second.sent >= GUEST_JOIN_TIME;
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

// The game heartbeats a second after each guest comes (or 5 s after a later
// match), and not at all once it is full: a host that the guests on their
// way would fill, and that has not reported since the guest would have
// come, has most likely filled. A report after that tells it was not full.
bool Matchmaker::aSilentHostIsFull(const Registrant& host, const GuestOfHost& guest) const {
    const bool bReportedSince = host.lastReport > guest.sent + GUEST_ARRIVAL_TIME;
    const int onTheWay = int(std::count_if(host.guests.begin(), host.guests.end(),
                                           [](const GuestOfHost& g) { return !g.bCounted; }));
    return !bReportedSince && host.players + onTheWay >= host.most;
}

// The addresses of one network come as cheaply as the ports of one address:
// each holds a few games' share of hosts and of guests, and pairs within one
// address (players behind one router) take nobody else's place.
NetworkShares::Standing Matchmaker::sharesOfAddressesAndNetworks(
    const Registrant& registrant) const {
    return _shares.standingOf(registrant.address.getIP());
}

// The next guest of a network whose guest did not come would most likely not
// come either, and take a place meanwhile: a network's guests are one
// player, or one griefer, far more often than several.
bool Matchmaker::aNetworkThatDidNotComeIsKeptAway(const Registrant& guest,
                                                  const Registrant& host) const {
    const uint32_t network = NetworkShares::networkOf(guest.address.getIP());
    return std::none_of(host.keptAway.begin(), host.keptAway.end(),
                        [&](const std::pair<uint32_t, double>& away) {
                            return away.first == network && _now < away.second;
                        });
}

// Anyone can register and not show, from any address of a network: no-shows
// that one network's guests explain say nothing of the host. Arrivals are
// counted, not named, so any judged guests as many as the no-shows may be
// the ones that did not come; and a game reports its count, so a player
// that leaves as a guest comes hides that guest: one no-show more than a
// network explains may be the game's own. Two more are players waiting in
// vain.
bool Matchmaker::probationNeedsTwoNetworks(const Registrant& host) const {
    const auto noShows = std::count_if(host.judged.begin(), host.judged.end(),
                                       [](const JudgedGuest& j) { return j.bNoShow; });
    for (const JudgedGuest& one : host.judged) {
        const auto ofItsNetwork =
            std::count_if(host.judged.begin(), host.judged.end(),
                          [&](const JudgedGuest& j) { return j.network == one.network; });
        if (ofItsNetwork + 1 >= noShows) return false;
    }
    return noShows >= 2;
}

void Matchmaker::fallSilent(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    host.bSilent = true;
    for (GuestOfHost& guest : host.guests) guest.bExcused |= !guest.bCounted;
    if (mayLogAbout(host.address, now)) {
        logLine("silent %s: counted as full until it reports", host.address.toString().c_str());
    }
}

bool Matchmaker::mayGoAsGuest(const Registrant& registrant) const {
    return aGuestOncePerJoinTime(registrant) && sharesOfAddressesAndNetworks(registrant).bMayGuest;
}

bool Matchmaker::mayHost(const Registrant& host, const Registrant& guest) const {
    return host.address.getIP() == guest.address.getIP() ||
           sharesOfAddressesAndNetworks(host).bMayHost;
}

bool Matchmaker::takesGuests(const Registrant& host) const {
    return host.bHost && host.heartbeat.bInGame && !host.bOnProbation && !host.bSilent &&
           roomOfAHost(host) > 0 && !_shares.guestsToFull(host.address.getIP());
}

int Matchmaker::firstFor(const std::map<long, int>& listed, const Registrant& guest) const {
    for (const auto& [key, slot] : listed) {
        const Registrant& host = _slots[size_t(slot)];
        if (&host != &guest && notToTheSameHostAgain(guest, host) &&
            aNetworkThatDidNotComeIsKeptAway(guest, host)) {
            return slot;
        }
    }
    return -1;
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
    rememberGuest(endpoint(guest.address), endpoint(host.address), now);
    const uint32_t guestIP = guest.address.getIP();
    forget(guestSlot);
    if (host.bHost) {
        sendGuestTo(hostSlot, guestIP, now);
    } else if (guestIP == host.address.getIP()) {
        // Its game begins for a player of its own address, which takes
        // nobody else's place: it is remembered rather than kept.
        const uint64_t toHost = endpoint(host.address);
        forget(hostSlot);
        rememberHost(toHost);
    } else {
        toldToHostIsAHost(hostSlot);
        sendGuestTo(hostSlot, guestIP, now);
    }
}

void Matchmaker::sendGuestTo(int hostSlot, uint32_t guestIP, double now) {
    if (_guestsSent.size() >= size_t(_settings.capacity) * GUESTS_FOLLOWED_PER_REGISTRANT) {
        const GuestSent oldest = _guestsSent.front();
        _guestsSent.pop_front();
        endJoinTime(oldest, now);
    }
    Registrant& host = _slots[size_t(hostSlot)];
    if (host.guests.empty()) host.fewestPlayers = host.players;
    GuestOfHost guest{now, _nextSerial++, NetworkShares::networkOf(guestIP)};
    host.guests.push_back(guest);
    const uint32_t hostIP = host.address.getIP();
    const bool bShared = hostIP != guestIP;
    _guestsSent.push_back({now, hostSlot, host.id, guest.serial, hostIP, guestIP, bShared});
    if (bShared && _shares.addGuest(hostIP, guestIP)) placeHostsOf(hostIP);
    placeEarnedOnce(host);
    place(hostSlot);
}

void Matchmaker::becomeHost(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = true;
    _shares.addHost(host.address.getIP(), slot);
}

void Matchmaker::stopHosting(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bHost = false;
    host.bSilent = false;
    _shares.removeHost(host.address.getIP(), slot);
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
    while (!_guestsSent.empty() && _guestsSent.front().sent < now - GUEST_JOIN_TIME) {
        const GuestSent late = _guestsSent.front();
        _guestsSent.pop_front();
        endJoinTime(late, now);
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
    while (!_recentGuests.empty() && _recentGuests.front().sent < now - GUEST_RETRY_TIME) {
        forgetOldestGuest();
    }
}

// By the end of its join time a guest that came has been counted, unless
// its host fell silent with a full game; one that has not did not come. A
// host told to host whose game never ran, and a host that registered again,
// stop hosting with their last guest's join time.
void Matchmaker::endJoinTime(const GuestSent& sent, double now) {
    if (sent.bShared && _shares.removeGuest(sent.hostIP, sent.guestIP)) placeHostsOf(sent.hostIP);
    Registrant& host = _slots[size_t(sent.slot)];
    if (host.id != sent.hostId) return;
    const auto at = std::find_if(host.guests.begin(), host.guests.end(),
                                 [&](const GuestOfHost& g) { return g.serial == sent.serial; });
    if (!at->bCounted && !at->bExcused && aSilentHostIsFull(host, *at)) fallSilent(sent.slot, now);
    const GuestOfHost guest = *at;
    host.guests.erase(at);
    if (!guest.bExcused) {
        std::vector<JudgedGuest>& judged = host.judged;
        judged.erase(judged.begin(),
                     std::find_if(judged.begin(), judged.end(), [&](const JudgedGuest& j) {
                         return j.judged >= now - NO_SHOW_MEMORY;
                     }));
        judged.push_back({now, guest.network, !guest.bCounted});
        if (!guest.bCounted) {
            keepAway(sent.slot, guest.network, now);
            if (probationNeedsTwoNetworks(host)) putOnProbation(sent.slot, now);
        }
    }
    if (host.bHost && !host.heartbeat.bInGame && host.guests.empty()) {
        stopHosting(sent.slot);
        joinLine(host);
    }
    place(sent.slot);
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
    host.judged.clear();
    host.probationEnd = now + NO_SHOW_PROBATION;
    _probations.push_back({host.probationEnd, slot, host.id});
    if (!bAlready && mayLogAbout(host.address, now)) {
        logLine("probation %s: guests of several networks sent there did not come",
                host.address.toString().c_str());
    }
}

void Matchmaker::placeHostsOf(uint32_t ip) {
    for (int slot : _shares.hostsOfNetwork(ip)) place(slot);
}

void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const bool bWithRoom = takesGuests(registrant);
    bool bGuest = false;
    bool bHost = false;
    if (registrant.bWaiting) {
        const NetworkShares::Standing standing = sharesOfAddressesAndNetworks(registrant);
        bGuest = standing.bMayGuest && aGuestOncePerJoinTime(registrant);
        bHost = standing.bMayHost;
    }
    if (!bWithRoom && !bGuest && !bHost) {
        unplace(registrant);
        return;
    }
    const long key = bWithRoom ? provenHostsFirst(registrant) : registrant.place;
    const Message::Heartbeat& h = registrant.heartbeat;
    const GameView view(h.bFriendsGame, h.productId.str(),
                        h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view());
    if (registrant.game != _games.end() && GameOrder::view(registrant.game->first) == view &&
        registrant.bListedWithRoom == bWithRoom && registrant.bListedGuest == bGuest &&
        registrant.bListedHost == bHost && registrant.listedKey == key) {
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
    if (bWithRoom) g.hostsWithRoom.emplace(key, slot);
    if (bGuest) g.guests.emplace(key, slot);
    if (bHost) g.hosts.emplace(key, slot);
    registrant.bListedWithRoom = bWithRoom;
    registrant.bListedGuest = bGuest;
    registrant.bListedHost = bHost;
    registrant.listedKey = key;
    registrant.game = game;
    review(game);
}

void Matchmaker::unplace(Registrant& registrant) {
    if (registrant.game == _games.end()) return;
    const Games::iterator game = registrant.game;
    Game& g = game->second;
    if (registrant.bListedWithRoom) g.hostsWithRoom.erase(registrant.listedKey);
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
        if (firstFor(g.hostsWithRoom, guest) >= 0 || firstFor(g.hosts, guest) >= 0) {
            pairableAs = newest->first;
        }
    }
    if (pairableAs != g.pairableAs) {
        if (g.pairableAs >= 0) _pairable.erase(g.pairableAs);
        if (pairableAs >= 0) _pairable.emplace(pairableAs, game);
        g.pairableAs = pairableAs;
    }
    if (g.guests.empty() && g.hosts.empty() && g.hostsWithRoom.empty()) _games.erase(game);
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
    _shares.removeRegistrant(registrant.address.getIP());
    registrant.guests.clear();
    // What is kept about it for later no longer finds it.
    registrant.id = -1;
    _freeSlots.push_back(slot);
}

// A registrant is never among them: coming in takes it out.
void Matchmaker::rememberHost(uint64_t endpoint) {
    if (_rememberedHosts.size() >= size_t(_settings.capacity)) {
        _rememberedAt.erase(_rememberedHosts.front());
        _rememberedHosts.pop_front();
    }
    _rememberedAt.emplace(endpoint, _rememberedHosts.insert(_rememberedHosts.end(), endpoint));
}

void Matchmaker::unrememberHost(uint64_t endpoint) {
    const auto remembered = _rememberedAt.find(endpoint);
    if (remembered == _rememberedAt.end()) return;
    _rememberedHosts.erase(remembered->second);
    _rememberedAt.erase(remembered);
}

// The guests kept are at most the capacity: the oldest go first.
void Matchmaker::rememberGuest(uint64_t guest, uint64_t host, double now) {
    if (_recentGuests.size() >= size_t(_settings.capacity)) forgetOldestGuest();
    const long number = _nextGuestNumber++;
    _recentGuests.push_back({now, guest, number});
    _lastHostOf[guest] = {host, number, now};
}

// A guest's last host goes with the last time it was sent.
void Matchmaker::forgetOldestGuest() {
    const RecentGuest oldest = _recentGuests.front();
    _recentGuests.pop_front();
    const auto last = _lastHostOf.find(oldest.guest);
    if (last != _lastHostOf.end() && last->second.number == oldest.number) _lastHostOf.erase(last);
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
