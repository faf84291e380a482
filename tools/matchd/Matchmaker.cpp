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

}  // namespace

Matchmaker::Matchmaker(const Settings& settings, MatchmakerOutput& output)
    : _settings(settings), _output(output), _reply(Packet::NETWORK, MAX_REPLY) {}

void Matchmaker::receive(Packet& datagram, double now) {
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
    const double limit = now - _settings.forget;
    while (_earliest >= 0 && _slots[size_t(_earliest)].lastSeen < limit) {
        const Registrant& silent = _slots[size_t(_earliest)];
        if (mayLogAbout(silent.address, now)) {
            logLine("forget %s: silent", silent.address.toString().c_str());
        }
        const uint64_t silentHost = silent.bRunningHost ? endpoint(silent.address) : NO_ENDPOINT;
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
    } else if (!registrant.bRunningHost) {
        // A waiting session's heartbeat keeps it, in the game it names. A
        // running host's keeps it too, and changes nothing of what its
        // in-game heartbeats report.
        registrant.heartbeat = heartbeat;
    }
    place(slot);
    matchWaiting(now);
}

// A host's guests arrive as the players it reports grow; the players it
// reports fewer while guests are on their way do not give it their places.
void Matchmaker::onInGame(int slot, const Message::Heartbeat& heartbeat, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bNewHost = !host.bRunningHost;
    if (bNewHost) {
        if (hostsFull(host.address.getIP())) {
            if (mayLogAbout(host.address, now)) {
                logLine("refuse %s: too many hosts from its address",
                        host.address.toString().c_str());
            }
            return;
        }
        becomeHost(slot);
    }
    const Message::Heartbeat& last = host.heartbeat;
    const bool bChanged = bNewHost || !sameGame(last, heartbeat) ||
                          last.playersHere != heartbeat.playersHere ||
                          last.maxPlayers != heartbeat.maxPlayers;
    int arrived = bNewHost ? 0 : heartbeat.playersHere - last.playersHere;
    for (GuestOfHost& guest : host.guests) {
        if (arrived <= 0) break;
        if (!guest.bCounted) {
            guest.bCounted = true;
            --arrived;
        }
    }
    host.fewestPlayers = std::min(host.fewestPlayers, heartbeat.playersHere);
    host.bWaiting = false;
    host.heartbeat = heartbeat;
    if (bChanged && mayLogAbout(host.address, now)) {
        logLine("host %s: %d of %d players", host.address.toString().c_str(), heartbeat.playersHere,
                heartbeat.maxPlayers);
    }
}

void Matchmaker::onRegistration(int slot, const Message::Heartbeat& heartbeat, bool bNewcomer,
                                double now) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& last = registrant.heartbeat;
    const bool bChanged = bNewcomer || registrant.bRunningHost || !sameGame(last, heartbeat) ||
                          last.bDoNotMatch != heartbeat.bDoNotMatch;
    if (registrant.bRunningHost) stopHosting(slot);
    registrant.bWaiting = !heartbeat.bDoNotMatch;
    registrant.heartbeat = heartbeat;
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
    if (_byEndpoint.size() >= size_t(_settings.capacity)) return &full;
    const auto share = _addresses.find(from.getIP());
    if (share != _addresses.end() && share->second.registrants >= _settings.perAddress) {
        return &crowdedAddress;
    }
    if (heartbeat.bInGame && hostsFull(from.getIP())) return &hostingAddress;
    return nullptr;
}

bool Matchmaker::hostsFull(uint32_t ip) const {
    const auto share = _addresses.find(ip);
    return share != _addresses.end() &&
           share->second.hosts.size() >= size_t(_settings.hostsPerAddress);
}

int Matchmaker::admit(const NetAddress& from) {
    int slot;
    if (_freeSlots.empty()) {
        slot = int(_slots.size());
        _slots.emplace_back();
    } else {
        slot = _freeSlots.back();
        _freeSlots.pop_back();
        _slots[size_t(slot)] = Registrant();
    }
    Registrant& registrant = _slots[size_t(slot)];
    registrant.address = from;
    registrant.order = _nextOrder++;
    registrant.game = _games.end();
    _byEndpoint.emplace(endpoint(from), slot);
    ++_addresses[from.getIP()].registrants;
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

// Pairs waiting registrants until nobody can be paired. The newest waiting
// registrant that can be paired is the guest: it goes to the first running
// host that takes guests, else to the one of its game that has waited
// longest; never to the host it is not to be sent to.
void Matchmaker::matchWaiting(double now) {
    while (!_pairable.empty()) {
        Game& game = std::prev(_pairable.end())->second->second;
        const int guest = std::prev(game.waiting.end())->second;
        const Registrant& newest = _slots[size_t(guest)];
        int host = firstFor(game.hostsWithRoom, newest);
        if (host < 0) host = firstFor(game.waiting, newest);
        pair(host, guest, now);
    }
}

int Matchmaker::firstFor(const std::map<long, int>& listed, const Registrant& guest) const {
    for (const auto& [order, slot] : listed) {
        if (order != guest.order && endpoint(_slots[size_t(slot)].address) != guest.avoid) {
            return slot;
        }
    }
    return -1;
}

void Matchmaker::pair(int hostSlot, int guestSlot, double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    Registrant& guest = _slots[size_t(guestSlot)];
    sendMatch(host.address, true, guest);
    sendMatch(guest.address, false, host);
    if (mayLogAbout(guest.address, now)) {
        logLine("match %s hosts %s", host.address.toString().c_str(),
                guest.address.toString().c_str());
    }
    rememberGuest(endpoint(guest.address), endpoint(host.address), now);
    const bool bSameAddress = guest.address.getIP() == host.address.getIP();
    forget(guestSlot);
    if (host.bRunningHost) {
        sendGuestTo(hostSlot, now);
    } else if (bSameAddress) {
        const uint64_t toHost = endpoint(host.address);
        forget(hostSlot);
        rememberHost(toHost);
    } else {
        host.bWaiting = false;
        place(hostSlot);
    }
}

void Matchmaker::sendGuestTo(int hostSlot, double now) {
    Registrant& host = _slots[size_t(hostSlot)];
    GuestOfHost guest{now};
    guest.bLastPlace = room(host) == 1;
    if (host.guests.empty()) host.fewestPlayers = host.heartbeat.playersHere;
    host.guests.push_back(guest);
    const uint32_t ip = host.address.getIP();
    _guestsSent.push_back({now, hostSlot, host.order, ip});
    if (++_addresses[ip].guestsSent == guestsPerAddress()) placeHostsOf(ip);
    place(hostSlot);
}

int Matchmaker::room(const Registrant& host) const {
    const Message::Heartbeat& h = host.heartbeat;
    const int onTheWay = int(std::count_if(host.guests.begin(), host.guests.end(),
                                           [](const GuestOfHost& g) { return !g.bCounted; }));
    const int fewest = host.guests.empty() ? h.playersHere : host.fewestPlayers;
    return h.maxPlayers - std::max(h.playersHere + onTheWay, fewest + int(host.guests.size()));
}

void Matchmaker::becomeHost(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bRunningHost = true;
    _addresses[host.address.getIP()].hosts.push_back(slot);
}

void Matchmaker::stopHosting(int slot) {
    Registrant& host = _slots[size_t(slot)];
    host.bRunningHost = false;
    std::vector<int>& hosts = _addresses[host.address.getIP()].hosts;
    hosts.erase(std::find(hosts.begin(), hosts.end(), slot));
}

// Guests and probations begin in the order of time, and each lasts as long
// as the others of its kind, so the ones that are over come first.
void Matchmaker::expire(double now) {
    while (!_guestsSent.empty() && _guestsSent.front().sent < now - GUEST_JOIN_TIME) {
        const GuestSent late = _guestsSent.front();
        _guestsSent.pop_front();
        expireGuest(late, now);
    }
    while (!_probations.empty() && _probations.front().end <= now) {
        const Probation over = _probations.front();
        _probations.pop_front();
        Registrant& host = _slots[size_t(over.slot)];
        if (host.order != over.order || host.probationEnd != over.end) continue;
        host.bOnProbation = false;
        place(over.slot);
    }
    while (!_recentGuests.empty() && _recentGuests.front().sent < now - GUEST_RETRY_TIME) {
        forgetOldestGuest();
    }
}

// A guest that the host's reports never counted had not come, unless it
// took the last place, which a full game does not report.
void Matchmaker::expireGuest(const GuestSent& late, double now) {
    const auto share = _addresses.find(late.hostIP);
    const bool bWasAtBound = share->second.guestsSent-- == guestsPerAddress();
    if (bWasAtBound) placeHostsOf(late.hostIP);
    if (share->second.registrants == 0 && share->second.guestsSent == 0) _addresses.erase(share);
    Registrant& host = _slots[size_t(late.slot)];
    if (host.order != late.order) return;
    const GuestOfHost guest = host.guests.front();
    host.guests.erase(host.guests.begin());
    if (!guest.bCounted && !guest.bLastPlace) putOnProbation(late.slot, now);
    place(late.slot);
}

void Matchmaker::putOnProbation(int slot, double now) {
    Registrant& host = _slots[size_t(slot)];
    const bool bAlready = host.bOnProbation;
    host.bOnProbation = true;
    host.probationEnd = now + NO_SHOW_PROBATION;
    _probations.push_back({host.probationEnd, slot, host.order});
    if (!bAlready && mayLogAbout(host.address, now)) {
        logLine("probation %s: a guest sent there did not come", host.address.toString().c_str());
    }
}

void Matchmaker::placeHostsOf(uint32_t ip) {
    const auto share = _addresses.find(ip);
    if (share == _addresses.end()) return;
    for (int slot : share->second.hosts) place(slot);
}

int Matchmaker::guestsPerAddress() const {
    return _settings.hostsPerAddress * (PlayerInfo::MAX_PLAYERS - 1);
}

void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& h = registrant.heartbeat;
    const auto share = _addresses.find(registrant.address.getIP());
    const bool bTakesGuests = registrant.bRunningHost && !registrant.bOnProbation &&
                              room(registrant) > 0 && share->second.guestsSent < guestsPerAddress();
    if (!registrant.bWaiting && !bTakesGuests) {
        unplace(registrant);
        return;
    }
    const GameView key(h.bFriendsGame, h.productId.str(),
                       h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view());
    if (registrant.game != _games.end() && GameOrder::view(registrant.game->first) == key) {
        Game& game = registrant.game->second;
        const bool bListed = registrant.bWaiting ? game.waiting.count(registrant.order) > 0
                                                 : game.hostsWithRoom.count(registrant.order) > 0;
        if (bListed) {
            review(registrant.game);
            return;
        }
    }
    unplace(registrant);
    auto game = _games.find(key);
    if (game == _games.end()) {
        game = _games
                   .emplace(GameKey{h.bFriendsGame, std::string(std::get<1>(key)),
                                    std::string(std::get<2>(key))},
                            Game())
                   .first;
    }
    (registrant.bWaiting ? game->second.waiting : game->second.hostsWithRoom)
        .emplace(registrant.order, slot);
    registrant.game = game;
    review(game);
}

void Matchmaker::unplace(Registrant& registrant) {
    if (registrant.game == _games.end()) return;
    const Games::iterator game = registrant.game;
    game->second.waiting.erase(registrant.order);
    game->second.hostsWithRoom.erase(registrant.order);
    registrant.game = _games.end();
    review(game);
}

// The newest waiting registrant can be paired when somebody else is there
// for it, or two others, one of whom it may be sent to; if it cannot, nobody
// of the game can.
void Matchmaker::review(Games::iterator game) {
    Game& g = game->second;
    bool bPairable = false;
    if (!g.waiting.empty()) {
        const Registrant& newest = _slots[size_t(std::prev(g.waiting.end())->second)];
        const size_t others = g.hostsWithRoom.size() + g.waiting.size() - 1;
        bPairable = others >= 2 || (others == 1 && (firstFor(g.hostsWithRoom, newest) >= 0 ||
                                                    firstFor(g.waiting, newest) >= 0));
    }
    const long pairableAs = bPairable ? std::prev(g.waiting.end())->first : -1;
    if (pairableAs != g.pairableAs) {
        if (g.pairableAs >= 0) _pairable.erase(g.pairableAs);
        if (pairableAs >= 0) _pairable.emplace(pairableAs, game);
        g.pairableAs = pairableAs;
    }
    if (g.waiting.empty() && g.hostsWithRoom.empty()) _games.erase(game);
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
    if (registrant.bRunningHost) stopHosting(slot);
    unplace(registrant);
    unlink(slot);
    _byEndpoint.erase(endpoint(registrant.address));
    const auto share = _addresses.find(registrant.address.getIP());
    if (--share->second.registrants == 0 && share->second.guestsSent == 0) {
        _addresses.erase(share);
    }
    registrant.guests.clear();
    // Guests sent to it and its probation no longer find it.
    registrant.order = -1;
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
    _lastHostOf[guest] = {host, number};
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
