#include "Matchmaker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <iterator>

#include "campaign/PlayerInfo.h"

namespace {

// Replies are a few dozen bytes.
constexpr int MAX_REPLY = 2048;
// A matched guest waits 3 s before it connects and gives up 5 s later: a
// guest not reported by its host after this long is not coming.
constexpr double GUEST_JOIN_TIME = 15.0;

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
            logLine("leave %s", from.toString().c_str());
        } else {
            unrememberSilentHost(endpoint(from));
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
        logLine("forget %s: silent", silent.address.toString().c_str());
        if (silent.bRunningHost) rememberSilentHost(endpoint(silent.address));
        forget(_earliest);
    }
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
    int slot = find(from);
    if (slot < 0) {
        if (!mayComeIn(from, heartbeat)) {
            if (mayLogAbout(from, now)) {
                logLine("dropped %s: not registered", from.toString().c_str());
            }
            return;
        }
        if (const Refusal* refusal = noRoomFor(from)) {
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
    const int playersBefore =
        registrant.bRunningHost ? registrant.heartbeat.playersHere : heartbeat.playersHere;
    registrant.heartbeat = heartbeat;
    registrant.lastSeen = now;
    touch(slot);
    dropLateGuests(registrant, now);
    if (heartbeat.bInGame) {
        registrant.bRunningHost = true;
        registrant.bWaiting = false;
        guestsArrived(registrant, heartbeat.playersHere - playersBefore);
        logLine("host %s: %d of %d players", from.toString().c_str(), heartbeat.playersHere,
                heartbeat.maxPlayers);
    } else if (heartbeat.bReplyRequested) {
        registrant.bRunningHost = false;
        registrant.bWaiting = !heartbeat.bDoNotMatch;
        sendRegistered(from);
        logLine("register %s: %s%s%s%s", from.toString().c_str(),
                heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                heartbeat.bFriendsGame ? "'" : "", heartbeat.bDoNotMatch ? ", hosts at once" : "");
    }
    place(slot);
    matchWaiting(now);
}

int Matchmaker::find(const NetAddress& from) const {
    const auto known = _byEndpoint.find(endpoint(from));
    return known != _byEndpoint.end() ? known->second : -1;
}

// A session registers first; a running host that was forgotten while its
// game was full comes back by its in-game heartbeat.
bool Matchmaker::mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const {
    return heartbeat.bReplyRequested ||
           (heartbeat.bInGame && _silentHostAt.count(endpoint(from)) > 0);
}

const Matchmaker::Refusal* Matchmaker::noRoomFor(const NetAddress& from) const {
    static const Refusal full{"full", "The matchmaking server is full."};
    static const Refusal crowdedAddress{"too many from its address",
                                        "Too many players from your address."};
    if (_byEndpoint.size() >= size_t(_settings.capacity)) return &full;
    const auto sharing = _countByAddress.find(from.getIP());
    if (sharing != _countByAddress.end() && sharing->second >= _settings.perAddress) {
        return &crowdedAddress;
    }
    return nullptr;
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
    ++_countByAddress[from.getIP()];
    unrememberSilentHost(endpoint(from));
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
// host with room, else to the one of its game that has waited longest.
void Matchmaker::matchWaiting(double now) {
    dropLateGuestsEverywhere(now);
    while (!_pairable.empty()) {
        Game& game = std::prev(_pairable.end())->second->second;
        const int guest = std::prev(game.waiting.end())->second;
        if (!game.hostsWithRoom.empty()) {
            const int host = game.hostsWithRoom.begin()->second;
            Registrant& registrant = _slots[size_t(host)];
            registrant.guestsOnTheWay.push_back(now);
            _guestsSent.push_back({now, host, registrant.order});
            pair(host, guest);
        } else {
            const int host = game.waiting.begin()->second;
            _slots[size_t(host)].bWaiting = false;
            pair(host, guest);
        }
    }
}

void Matchmaker::pair(int hostSlot, int guestSlot) {
    Registrant& host = _slots[size_t(hostSlot)];
    Registrant& guest = _slots[size_t(guestSlot)];
    guest.bWaiting = false;
    sendMatch(host.address, true, guest);
    sendMatch(guest.address, false, host);
    logLine("match %s hosts %s", host.address.toString().c_str(), guest.address.toString().c_str());
    place(hostSlot);
    place(guestSlot);
}

// Guests were sent in the order of time, so the late ones come first.
void Matchmaker::dropLateGuests(Registrant& host, double now) {
    auto& onTheWay = host.guestsOnTheWay;
    const double limit = now - GUEST_JOIN_TIME;
    onTheWay.erase(onTheWay.begin(), std::find_if(onTheWay.begin(), onTheWay.end(),
                                                  [limit](double sent) { return sent >= limit; }));
}

// A host whose guest is late has that much more room.
void Matchmaker::dropLateGuestsEverywhere(double now) {
    const double limit = now - GUEST_JOIN_TIME;
    while (!_guestsSent.empty() && _guestsSent.front().sent < limit) {
        const GuestSent late = _guestsSent.front();
        _guestsSent.pop_front();
        Registrant& host = _slots[size_t(late.slot)];
        if (host.order != late.order) continue;
        dropLateGuests(host, now);
        place(late.slot);
    }
}

void Matchmaker::guestsArrived(Registrant& host, int count) {
    auto& onTheWay = host.guestsOnTheWay;
    const size_t arrived = std::min(onTheWay.size(), size_t(std::max(count, 0)));
    onTheWay.erase(onTheWay.begin(), onTheWay.begin() + long(arrived));
}

void Matchmaker::place(int slot) {
    Registrant& registrant = _slots[size_t(slot)];
    const Message::Heartbeat& h = registrant.heartbeat;
    const bool bHostWithRoom = registrant.bRunningHost &&
                               h.playersHere + int(registrant.guestsOnTheWay.size()) < h.maxPlayers;
    if (!registrant.bWaiting && !bHostWithRoom) {
        unplace(registrant);
        return;
    }
    const GameView key(h.bFriendsGame, h.productId.str(),
                       h.bFriendsGame ? std::string_view(h.keyword.str()) : std::string_view());
    if (registrant.game != _games.end() && GameOrder::view(registrant.game->first) == key) {
        Game& game = registrant.game->second;
        const bool bListed = registrant.bWaiting ? game.waiting.count(registrant.order) > 0
                                                 : game.hostsWithRoom.count(registrant.order) > 0;
        if (bListed) return;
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

void Matchmaker::review(Games::iterator game) {
    Game& g = game->second;
    const bool bPairable = !g.waiting.empty() && (g.waiting.size() > 1 || !g.hostsWithRoom.empty());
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
    unplace(registrant);
    unlink(slot);
    _byEndpoint.erase(endpoint(registrant.address));
    const auto sharing = _countByAddress.find(registrant.address.getIP());
    if (--sharing->second == 0) _countByAddress.erase(sharing);
    registrant.guestsOnTheWay.clear();
    // Guests sent to it no longer find it.
    registrant.order = -1;
    _freeSlots.push_back(slot);
}

// A registrant is never among them: coming in takes it out.
void Matchmaker::rememberSilentHost(uint64_t endpoint) {
    if (_silentHosts.size() >= size_t(_settings.capacity)) {
        _silentHostAt.erase(_silentHosts.front());
        _silentHosts.pop_front();
    }
    _silentHostAt.emplace(endpoint, _silentHosts.insert(_silentHosts.end(), endpoint));
}

void Matchmaker::unrememberSilentHost(uint64_t endpoint) {
    const auto remembered = _silentHostAt.find(endpoint);
    if (remembered == _silentHostAt.end()) return;
    _silentHosts.erase(remembered->second);
    _silentHostAt.erase(remembered);
}

// The counts of ended windows are taken before a sender is admitted, so that
// their slots are free again.
bool Matchmaker::mayLogAbout(const NetAddress& from, double now) {
    reportSuppressed(now);
    return _logLimiter.admit(from, now);
}

void Matchmaker::reportSuppressed(double now) {
    SenderLogLimiter::Suppressed held;
    while (_logLimiter.takeSuppressed(now, held)) {
        logLine("%u more datagrams from %s were not logged", unsigned(held.count),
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
