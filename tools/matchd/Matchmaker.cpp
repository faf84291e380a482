#include "Matchmaker.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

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
    int type = -1;
    const std::string from = datagram.address.toString().str();
    if (!Message::readRequestType(datagram, type)) {
        logLine("dropped %s: not a request", from.c_str());
        return;
    }
    if (type == Message::LEAVE) {
        if (forget(datagram.address)) logLine("leave %s", from.c_str());
        return;
    }
    Message::Heartbeat heartbeat;
    if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
        logLine("dropped %s: malformed request of type %d", from.c_str(), type);
        return;
    }
    onHeartbeat(datagram.address, heartbeat, now);
}

void Matchmaker::forgetSilent(double now) {
    const double limit = now - _settings.forget;
    for (size_t i = 0; i < _registrants.size();) {
        if (_registrants[i].lastSeen < limit) {
            logLine("forget %s: silent", _registrants[i].address.toString().c_str());
            _registrants.erase(_registrants.begin() + long(i));
        } else {
            ++i;
        }
    }
}

void Matchmaker::onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat,
                             double now) {
    const std::string name = from.toString().str();
    if (heartbeat.productId.find("ZRK") == UString::npos) {
        logLine("refuse %s: product '%s'", name.c_str(), heartbeat.productId.c_str());
        if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
        return;
    }
    Registrant* registrant = find(from);
    if (!registrant && _registrants.size() >= size_t(_settings.capacity)) {
        logLine("refuse %s: full", name.c_str());
        if (heartbeat.bReplyRequested) sendError(from, "The matchmaking server is full.");
        return;
    }
    if (!registrant) {
        _registrants.push_back(Registrant());
        registrant = &_registrants.back();
        registrant->address = from;
        registrant->order = _nextOrder++;
    }
    const int playersBefore =
        registrant->bRunningHost ? registrant->heartbeat.playersHere : heartbeat.playersHere;
    registrant->heartbeat = heartbeat;
    registrant->lastSeen = now;
    if (heartbeat.bInGame) {
        registrant->bRunningHost = true;
        registrant->bWaiting = false;
        guestsArrived(*registrant, heartbeat.playersHere - playersBefore);
        logLine("host %s: %d of %d players", name.c_str(), heartbeat.playersHere,
                heartbeat.maxPlayers);
    } else if (heartbeat.bReplyRequested) {
        registrant->bRunningHost = false;
        registrant->bWaiting = !heartbeat.bDoNotMatch;
        sendRegistered(from);
        logLine("register %s: %s%s%s%s", name.c_str(),
                heartbeat.bFriendsGame ? "friends game, keyword '" : "matched game",
                heartbeat.bFriendsGame ? heartbeat.keyword.c_str() : "",
                heartbeat.bFriendsGame ? "'" : "", heartbeat.bDoNotMatch ? ", hosts at once" : "");
    }
    matchWaiting(now);
}

// Pairs waiting registrants until nobody can be paired.
void Matchmaker::matchWaiting(double now) {
    for (bool bPaired = true; bPaired;) {
        bPaired = false;
        // The newest registrant is the guest: it goes to a running host,
        // else to the one that has waited longest.
        for (auto it = _registrants.rbegin(); it != _registrants.rend(); ++it) {
            Registrant& guest = *it;
            if (!guest.bWaiting) continue;
            if (Registrant* host = runningHostFor(guest, now)) {
                host->guestsOnTheWay.push_back(now);
                pair(*host, guest);
                bPaired = true;
                break;
            }
            if (Registrant* host = earliestPartnerFor(guest)) {
                host->bWaiting = false;
                pair(*host, guest);
                bPaired = true;
                break;
            }
        }
    }
}

bool Matchmaker::sameGame(const Registrant& a, const Registrant& b) {
    if (a.heartbeat.bFriendsGame != b.heartbeat.bFriendsGame) return false;
    if (a.heartbeat.productId != b.heartbeat.productId) return false;
    return !a.heartbeat.bFriendsGame || a.heartbeat.keyword == b.heartbeat.keyword;
}

Matchmaker::Registrant* Matchmaker::runningHostFor(const Registrant& guest, double now) {
    for (Registrant& host : _registrants) {
        if (!host.bRunningHost || &host == &guest || !sameGame(host, guest)) continue;
        const int coming = guestsComing(host, now);
        if (host.heartbeat.playersHere + coming < host.heartbeat.maxPlayers) return &host;
    }
    return nullptr;
}

void Matchmaker::guestsArrived(Registrant& host, int count) {
    auto& onTheWay = host.guestsOnTheWay;
    const size_t arrived = std::min(onTheWay.size(), size_t(std::max(count, 0)));
    onTheWay.erase(onTheWay.begin(), onTheWay.begin() + long(arrived));
}

// Guests still on their way; the late ones are dropped.
int Matchmaker::guestsComing(Registrant& host, double now) {
    auto& onTheWay = host.guestsOnTheWay;
    const double limit = now - GUEST_JOIN_TIME;
    onTheWay.erase(std::remove_if(onTheWay.begin(), onTheWay.end(),
                                  [limit](double sent) { return sent < limit; }),
                   onTheWay.end());
    return int(onTheWay.size());
}

Matchmaker::Registrant* Matchmaker::earliestPartnerFor(const Registrant& guest) {
    Registrant* earliest = nullptr;
    for (Registrant& other : _registrants) {
        if (!other.bWaiting || &other == &guest || !sameGame(other, guest)) continue;
        if (!earliest || other.order < earliest->order) earliest = &other;
    }
    return earliest;
}

void Matchmaker::pair(Registrant& host, Registrant& guest) {
    guest.bWaiting = false;
    sendMatch(host.address, true, guest);
    sendMatch(guest.address, false, host);
    logLine("match %s hosts %s", host.address.toString().c_str(), guest.address.toString().c_str());
}

Matchmaker::Registrant* Matchmaker::find(const NetAddress& address) {
    for (Registrant& registrant : _registrants) {
        if (registrant.address.sameEndpoint(address)) return &registrant;
    }
    return nullptr;
}

bool Matchmaker::forget(const NetAddress& address) {
    for (size_t i = 0; i < _registrants.size(); ++i) {
        if (_registrants[i].address.sameEndpoint(address)) {
            _registrants.erase(_registrants.begin() + long(i));
            return true;
        }
    }
    return false;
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
