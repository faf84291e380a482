// Plays a crowd of senders to one matchmaking server: the input is a list of
// operations, each an operation byte and a sender byte, which stand for:
// - operation % 3 == 1: a heartbeat, written with the game's own writer from
//   a flags byte (1 in game, 2 reply requested, 4 do not match, 8 friends
//   game, 16 this product, 32 keyword "alpha" rather than "beta", 64 another
//   edition of this product), the players here and the most players as
//   little-endian 32-bit integers, the search range and the version above
//   3.6 in tenths as bytes;
// - operation % 3 == 0: a raw datagram, a length byte and then its bytes;
// - operation % 3 == 2: a leave.
// Operation / 3 is the number of seconds that pass before it. Bytes missing
// at the end read as zero.
//
// The senders are 16 addresses of 16 ports each, four addresses in each of
// four networks, so that one address, and one network, can reach its share.
//
// Whatever the datagrams, the server keeps no more registrants than its
// capacity, each reply reads cleanly as the reply of its kind, a match never
// names its own recipient, and the server sends exactly the replies of a
// plain model of its rules that keeps every registrant in one list and
// scans them all.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Message = MasterServerMessage;

// Packets are engine objects: the engine object, made once.
struct Engine {
    Engine() { JEX = &jex; }

    Jex jex;
};

// Small enough that a crowd of senders fills it, and a few ports of one
// address reach their share.
constexpr int CAPACITY = 16;
constexpr int PER_ADDRESS = 4;
// Few enough that the hosts of one address, and of one network, reach their
// bounds.
constexpr int HOSTS_PER_ADDRESS = 2;
constexpr int HOSTS_PER_NETWORK = 3;
// The most players of a game.
constexpr int MOST_PLAYERS = 4;
constexpr double GUEST_ARRIVAL_TIME = Matchmaker::GUEST_ARRIVAL_TIME;
constexpr double GUEST_JOIN_TIME = Matchmaker::GUEST_JOIN_TIME;
constexpr double NO_SHOW_MEMORY = Matchmaker::NO_SHOW_MEMORY;
constexpr double GUEST_RETRY_TIME = Matchmaker::GUEST_RETRY_TIME;
constexpr double NO_SHOW_PROBATION = Matchmaker::NO_SHOW_PROBATION;

NetAddress senderAddress(uint8_t sender) {
    const uint32_t address = sender >> 4;
    return NetAddress(0x7F000001u + ((address / 4) << 8) + address % 4,
                      uint16_t(40000 + (sender & 15)));
}

// Reads the input front to back; past its end every byte is zero.
class Input {
public:
    Input(const uint8_t* data, size_t size) : _data(data), _size(size) {}

    bool atEnd() const { return _at >= _size; }
    uint8_t byte() { return _at < _size ? _data[_at++] : 0; }
    int32_t int32() {
        uint32_t value = 0;
        for (int i = 0; i < 4; ++i) value |= uint32_t(byte()) << (8 * i);
        return int32_t(value);
    }
    // Up to length bytes, fewer where the input ends.
    void bytes(Packet& datagram, int length) {
        const int available = int(std::min(size_t(length), _size - std::min(_at, _size)));
        if (available > 0) datagram.doBytes(const_cast<uint8_t*>(_data + _at), available);
        _at += size_t(available);
    }

private:
    const uint8_t* _data;
    size_t _size;
    size_t _at = 0;
};

uint64_t endpoint(const NetAddress& address) {
    return uint64_t(address.getIP()) << 16 | address.getPort();
}

// A reply: its recipient and its bytes.
using Reply = std::pair<uint64_t, std::vector<uint8_t>>;

Reply replyOf(const Packet& datagram, const NetAddress& to) {
    return {endpoint(to),
            std::vector<uint8_t>(datagram.data(), datagram.data() + datagram.getLength())};
}

// Keeps every reply, and checks it as the game would read it.
class CheckedOutput : public MatchmakerOutput {
public:
    void send(const Packet& datagram, const NetAddress& to) override {
        replies.push_back(replyOf(datagram, to));
        Packet arrived(Packet::NETWORK, datagram.getLength());
        if (datagram.getLength() > 0) {
            arrived.doBytes(const_cast<uint8_t*>(datagram.data()), datagram.getLength());
        }
        arrived.rewindToRead();
        int type = -1;
        if (!Message::readReplyType(arrived, type)) __builtin_trap();
        UString text;
        double interval = 0.0;
        Message::Match match;
        switch (type) {
            case Message::ERROR_REPLY:
                if (!Message::readErrorFields(arrived, text)) __builtin_trap();
                break;
            case Message::REGISTERED:
                if (!Message::readRegisteredFields(arrived, interval)) __builtin_trap();
                break;
            case Message::MATCH:
                if (!Message::readMatchFields(arrived, match) || match.peer.sameEndpoint(to)) {
                    __builtin_trap();
                }
                break;
            default:
                __builtin_trap();
        }
    }

    void log(const char* line) override {}

    std::vector<Reply> replies;
};

// The matchmaker's rules kept plainly: every registrant in one list, every
// guest sent in one list, and each question answered by scanning them all;
// what has run out is dropped at every heartbeat and at every passing of
// time, and whether a host takes guests is worked out anew each time it is
// looked at. Only what the rules keep on purpose is kept: whether a
// registrant in line was fit to go as a guest, or to host, when it last
// sent a heartbeat or joined the line, until it is found unfit when it
// would be paired.
class PlainMatchmaker {
public:
    PlainMatchmaker(const Matchmaker::Settings& settings) : _settings(settings) {}

    void receive(Packet& datagram, double now) {
        _now = now;
        int type = -1;
        if (!Message::readRequestType(datagram, type)) return;
        if (type == Message::LEAVE) {
            forget(datagram.address);
            unremember(endpoint(datagram.address));
            return;
        }
        Message::Heartbeat heartbeat;
        if (type != Message::HEARTBEAT || !Message::readHeartbeatFields(datagram, heartbeat)) {
            return;
        }
        onHeartbeat(datagram.address, heartbeat, now);
    }

    void advance(double now) {
        _now = now;
        const double limit = now - _settings.forget;
        std::vector<Registrant> silent;
        for (const Registrant& r : _registrants) {
            if (r.lastSeen < limit) silent.push_back(r);
        }
        std::sort(silent.begin(), silent.end(), [](const Registrant& a, const Registrant& b) {
            return a.lastHeard < b.lastHeard;
        });
        for (const Registrant& r : silent) {
            forget(r.address);
            if (r.bHost && r.heartbeat.bInGame) remember(endpoint(r.address));
        }
        expire(now);
        while (pairOne(now)) {
        }
    }

    size_t registrantCount() const { return _registrants.size(); }

    std::vector<Reply> replies;

private:
    struct Guest {
        double sent;
        long serial;
        uint32_t network;
        bool bCounted = false;
        bool bExcused = false;
    };

    struct Judged {
        double time;
        uint32_t network;
        bool bNoShow;
    };

    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        long id = 0;
        double lastSeen = 0.0;
        // When it was last heard from, counted in heartbeats.
        long lastHeard = 0;
        long place = 0;
        bool bWaiting = false;
        bool bAsksForMatch = false;
        bool bGuestFit = false;
        bool bHostFit = false;
        bool bHost = false;
        int players = 0;
        int most = 0;
        double lastReport = -1e300;
        bool bProven = false;
        bool bSilent = false;
        double probationEnd = -1.0;
        std::vector<Guest> guests;
        int fewest = 0;
        std::vector<Judged> judged;
        std::vector<std::pair<uint32_t, double>> keptAway;
        bool bAvoids = false;
        uint64_t avoid = 0;
        bool bAnswered = false;
        double lastAnswered = 0.0;
    };

    // A guest sent to a host, until its join time is over.
    struct Sent {
        double time;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        bool bShared;
    };

    // A guest sent, for the retry time.
    struct Recent {
        double time;
        uint64_t guest;
        uint64_t host;
    };

    static uint32_t networkOf(uint32_t ip) { return ip & 0xFFFFFF00u; }

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now) {
        if (heartbeat.productId.find("ZRK") == UString::npos) {
            if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
            return;
        }
        expire(now);
        Registrant* registrant = find(from);
        const bool bNewcomer = !registrant;
        if (bNewcomer) {
            const bool bRemembered = std::find(_remembered.begin(), _remembered.end(),
                                               endpoint(from)) != _remembered.end();
            if (!heartbeat.bReplyRequested && !(heartbeat.bInGame && bRemembered)) return;
            const char* refusal = nullptr;
            const uint32_t ip = from.getIP();
            if (_registrants.size() >= size_t(_settings.capacity)) {
                refusal = "The matchmaking server is full.";
            } else if (count([&](const Registrant& r) { return r.address.getIP() == ip; }) >=
                       _settings.perAddress) {
                refusal = "Too many players from your address.";
            } else if (heartbeat.bInGame && hostsOfAddress(ip) >= _settings.hostsPerAddress) {
                refusal = "Too many games from your address.";
            } else if (heartbeat.bInGame && hostsOfNetwork(ip) >= _settings.hostsPerNetwork) {
                refusal = "Too many games from your network.";
            }
            if (refusal) {
                if (heartbeat.bReplyRequested) sendError(from, refusal);
                return;
            }
            _registrants.emplace_back();
            registrant = &_registrants.back();
            registrant->address = from;
            registrant->id = _nextId++;
            registrant->place = _nextPlace++;
            unremember(endpoint(from));
        }
        Message::Heartbeat held = heartbeat;
        held.maxPlayers = std::min(held.maxPlayers, MOST_PLAYERS);
        held.playersHere =
            held.bInGame ? std::min(std::max(held.playersHere, 1), held.maxPlayers) : 0;
        registrant->lastSeen = now;
        registrant->lastHeard = ++_heard;
        if (held.bInGame) {
            onInGame(*registrant, held, now);
        } else if (held.bReplyRequested) {
            onRegistration(*registrant, held, now);
        } else if (!registrant->bHost) {
            registrant->heartbeat = held;
        }
        judgeRoles(*registrant);
        while (pairOne(now)) {
        }
    }

    void onInGame(Registrant& host, const Message::Heartbeat& held, double now) {
        const bool bNewHost = !host.bHost;
        if (bNewHost) {
            const uint32_t ip = host.address.getIP();
            if (hostsOfAddress(ip) >= _settings.hostsPerAddress ||
                hostsOfNetwork(ip) >= _settings.hostsPerNetwork) {
                return;
            }
            host.bHost = true;
        }
        int arrived = bNewHost ? 0 : held.playersHere - host.players;
        for (Guest& guest : host.guests) {
            if (arrived > 0 && !guest.bCounted) {
                guest.bCounted = true;
                host.bProven = true;
                --arrived;
            }
        }
        host.fewest = std::min(host.fewest, held.playersHere);
        host.players = held.playersHere;
        host.most = held.maxPlayers;
        host.lastReport = now;
        host.bSilent = false;
        host.bWaiting = false;
        host.bAsksForMatch = false;
        host.heartbeat = held;
    }

    void onRegistration(Registrant& r, const Message::Heartbeat& held, double now) {
        r.heartbeat = held;
        r.bAsksForMatch = !held.bDoNotMatch;
        if (r.bHost && r.guests.empty()) stopHosting(r);
        if (!r.bHost) {
            if (r.bWaiting) {
                r.bWaiting = r.bAsksForMatch;
            } else {
                joinLine(r);
            }
        }
        const Recent* last = lastTripOf(endpoint(r.address));
        r.bAvoids = last != nullptr;
        if (last) r.avoid = last->host;
        if (!r.bAnswered || now - r.lastAnswered >= 1.0) {
            r.bAnswered = true;
            r.lastAnswered = now;
            Packet reply(Packet::NETWORK, 64);
            Message::writeRegistered(reply, _settings.interval);
            replies.push_back(replyOf(reply, r.address));
        }
    }

    void stopHosting(Registrant& r) {
        r.bHost = false;
        r.bSilent = false;
    }

    void joinLine(Registrant& r) {
        r.bWaiting = r.bAsksForMatch;
        if (r.bWaiting) r.place = _nextPlace++;
    }

    // Whether it may go as a guest, or host, as the registrant stands now.
    void judgeRoles(Registrant& r) {
        r.bGuestFit = r.bWaiting && mayGoAsGuest(r);
        r.bHostFit = r.bWaiting && hostSharesOpen(r.address.getIP());
    }

    // Join times, and the retry times of guests.
    void expire(double now) {
        while (!_sent.empty() && _sent.front().time < now - GUEST_JOIN_TIME) {
            const Sent late = _sent.front();
            _sent.erase(_sent.begin());
            endJoinTime(late, now);
        }
        _recent.erase(
            std::remove_if(_recent.begin(), _recent.end(),
                           [&](const Recent& s) { return s.time < now - GUEST_RETRY_TIME; }),
            _recent.end());
    }

    void endJoinTime(const Sent& late, double now) {
        const auto host = std::find_if(_registrants.begin(), _registrants.end(),
                                       [&](const Registrant& r) { return r.id == late.hostId; });
        if (host == _registrants.end()) return;
        const auto at = std::find_if(host->guests.begin(), host->guests.end(),
                                     [&](const Guest& g) { return g.serial == late.serial; });
        int onTheWay = 0;
        for (const Guest& g : host->guests) onTheWay += !g.bCounted;
        if (!at->bCounted && !at->bExcused && host->lastReport <= at->sent + GUEST_ARRIVAL_TIME &&
            host->players + onTheWay >= host->most) {
            host->bSilent = true;
            for (Guest& g : host->guests) g.bExcused |= !g.bCounted;
        }
        const Guest guest = *at;
        host->guests.erase(at);
        if (!guest.bExcused) {
            host->judged.erase(
                std::remove_if(host->judged.begin(), host->judged.end(),
                               [&](const Judged& j) { return j.time < now - NO_SHOW_MEMORY; }),
                host->judged.end());
            host->judged.push_back({now, guest.network, !guest.bCounted});
            if (!guest.bCounted) {
                host->keptAway.push_back({guest.network, now + NO_SHOW_MEMORY});
                if (twoNetworksDidNotCome(*host)) {
                    host->probationEnd = now + NO_SHOW_PROBATION;
                    host->bProven = false;
                    host->judged.clear();
                }
            }
        }
        if (host->bHost && !host->heartbeat.bInGame && host->guests.empty()) {
            stopHosting(*host);
            joinLine(*host);
            judgeRoles(*host);
        }
    }

    static bool twoNetworksDidNotCome(const Registrant& host) {
        const auto noShows = std::count_if(host.judged.begin(), host.judged.end(),
                                           [](const Judged& j) { return j.bNoShow; });
        for (const Judged& one : host.judged) {
            const auto ofItsNetwork =
                std::count_if(host.judged.begin(), host.judged.end(),
                              [&](const Judged& j) { return j.network == one.network; });
            if (ofItsNetwork + 1 >= noShows) return false;
        }
        return noShows >= 2;
    }

    Registrant* find(const NetAddress& from) {
        for (Registrant& r : _registrants) {
            if (r.address.sameEndpoint(from)) return &r;
        }
        return nullptr;
    }

    template <class Which>
    int count(Which which) const {
        return int(std::count_if(_registrants.begin(), _registrants.end(), which));
    }

    int hostsOfAddress(uint32_t ip) const {
        return count([&](const Registrant& r) { return r.bHost && r.address.getIP() == ip; });
    }

    int hostsOfNetwork(uint32_t ip) const {
        return count([&](const Registrant& r) {
            return r.bHost && networkOf(r.address.getIP()) == networkOf(ip);
        });
    }

    // Guests sent within the join time to the hosts of ip (bTo) or from it,
    // of its address alone or of its whole network.
    int guestsOf(uint32_t ip, bool bTo, bool bNetwork) const {
        return int(std::count_if(_sent.begin(), _sent.end(), [&](const Sent& s) {
            const uint32_t at = bTo ? s.hostIP : s.guestIP;
            return s.bShared && (bNetwork ? networkOf(at) == networkOf(ip) : at == ip);
        }));
    }

    bool guestsFull(uint32_t ip, bool bTo) const {
        return guestsOf(ip, bTo, false) >= _settings.hostsPerAddress * (MOST_PLAYERS - 1) ||
               guestsOf(ip, bTo, true) >= _settings.hostsPerNetwork * (MOST_PLAYERS - 1);
    }

    bool hostSharesOpen(uint32_t ip) const {
        return hostsOfAddress(ip) < _settings.hostsPerAddress &&
               hostsOfNetwork(ip) < _settings.hostsPerNetwork && !guestsFull(ip, true);
    }

    const Recent* lastTripOf(uint64_t guest) const {
        const auto last = std::find_if(_recent.rbegin(), _recent.rend(),
                                       [&](const Recent& s) { return s.guest == guest; });
        return last != _recent.rend() ? &*last : nullptr;
    }

    bool mayGoAsGuest(const Registrant& r) const {
        const Recent* last = lastTripOf(endpoint(r.address));
        const bool bOncePerJoinTime = !last || _now - last->time >= GUEST_JOIN_TIME;
        return bOncePerJoinTime && !guestsFull(r.address.getIP(), false);
    }

    static int room(const Registrant& host) {
        int onTheWay = 0;
        for (const Guest& guest : host.guests) onTheWay += guest.bCounted ? 0 : 1;
        const int sent = int(host.guests.size());
        const int fewest = sent == 0 ? host.players : host.fewest;
        return host.most - std::max(host.players + onTheWay, fewest + sent);
    }

    bool takesGuests(const Registrant& host) const {
        return host.bHost && host.heartbeat.bInGame && !(_now < host.probationEnd) &&
               !host.bSilent && room(host) > 0 && !guestsFull(host.address.getIP(), true);
    }

    static bool sameGame(const Registrant& a, const Registrant& b) {
        return a.heartbeat.bFriendsGame == b.heartbeat.bFriendsGame &&
               a.heartbeat.productId == b.heartbeat.productId &&
               (!a.heartbeat.bFriendsGame || a.heartbeat.keyword == b.heartbeat.keyword);
    }

    bool mayGoTo(const Registrant& guest, const Registrant& host) const {
        const uint32_t network = networkOf(guest.address.getIP());
        const bool bKeptAway = std::any_of(host.keptAway.begin(), host.keptAway.end(),
                                           [&](const std::pair<uint32_t, double>& away) {
                                               return away.first == network && _now < away.second;
                                           });
        return &guest != &host && !(guest.bAvoids && guest.avoid == endpoint(host.address)) &&
               !bKeptAway;
    }

    // The guest's partner: the first running host with room of its game,
    // hosts whose guests came first, then by place; else the first of its
    // game fit to host in line.
    Registrant* hostFor(const Registrant& guest, bool& bRunning) {
        Registrant* best = nullptr;
        const auto rank = [](const Registrant& r) { return (r.bProven ? 0 : 1L << 62) + r.place; };
        for (Registrant& host : _registrants) {
            if (takesGuests(host) && sameGame(host, guest) && mayGoTo(guest, host) &&
                (!best || rank(host) < rank(*best))) {
                best = &host;
            }
        }
        bRunning = best != nullptr;
        if (best) return best;
        for (Registrant& host : _registrants) {
            if (host.bWaiting && host.bHostFit && sameGame(host, guest) && mayGoTo(guest, host) &&
                (!best || host.place < best->place)) {
                best = &host;
            }
        }
        return best;
    }

    // The newest guest of all the games that can pair one is paired, or
    // found unfit.
    bool pairOne(double now) {
        Registrant* guest = nullptr;
        for (Registrant& newest : _registrants) {
            if (!newest.bWaiting || !newest.bGuestFit) continue;
            const bool bNewestOfGame =
                std::none_of(_registrants.begin(), _registrants.end(), [&](const Registrant& r) {
                    return r.bWaiting && r.bGuestFit && sameGame(r, newest) &&
                           r.place > newest.place;
                });
            bool bRunning = false;
            if (bNewestOfGame && hostFor(newest, bRunning) &&
                (!guest || newest.place > guest->place)) {
                guest = &newest;
            }
        }
        if (!guest) return false;
        if (!mayGoAsGuest(*guest)) {
            guest->bGuestFit = false;
            return true;
        }
        bool bRunning = false;
        Registrant* host = hostFor(*guest, bRunning);
        if (!bRunning && host->address.getIP() != guest->address.getIP() &&
            !hostSharesOpen(host->address.getIP())) {
            host->bHostFit = false;
            return true;
        }
        pair(*host, *guest, now);
        return true;
    }

    void pair(Registrant& host, Registrant& guest, double now) {
        sendMatch(host.address, true, guest);
        sendMatch(guest.address, false, host);
        if (_recent.size() >= size_t(_settings.capacity)) _recent.erase(_recent.begin());
        _recent.push_back({now, endpoint(guest.address), endpoint(host.address)});
        const uint32_t guestIP = guest.address.getIP();
        const long hostId = host.id;
        forget(NetAddress(guest.address));
        Registrant& h = *std::find_if(_registrants.begin(), _registrants.end(),
                                      [&](const Registrant& r) { return r.id == hostId; });
        if (h.bHost) {
            sendGuestTo(hostId, guestIP, now);
        } else if (h.address.getIP() == guestIP) {
            const uint64_t hostEndpoint = endpoint(h.address);
            forget(NetAddress(h.address));
            remember(hostEndpoint);
        } else {
            h.bWaiting = false;
            h.bAsksForMatch = false;
            h.bHost = true;
            h.players = 1;
            h.most = h.heartbeat.maxPlayers;
            sendGuestTo(hostId, guestIP, now);
        }
    }

    void sendGuestTo(long hostId, uint32_t guestIP, double now) {
        if (_sent.size() >=
            size_t(_settings.capacity) * Matchmaker::GUESTS_FOLLOWED_PER_REGISTRANT) {
            const Sent oldest = _sent.front();
            _sent.erase(_sent.begin());
            endJoinTime(oldest, now);
        }
        Registrant& host = *std::find_if(_registrants.begin(), _registrants.end(),
                                         [&](const Registrant& r) { return r.id == hostId; });
        if (host.guests.empty()) host.fewest = host.players;
        const long serial = _nextSerial++;
        Guest guest{now, serial, networkOf(guestIP)};
        host.guests.push_back(guest);
        const uint32_t hostIP = host.address.getIP();
        _sent.push_back({now, hostId, serial, hostIP, guestIP, hostIP != guestIP});
        host.place = _nextPlace++;
    }

    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner) {
        Message::Match match;
        match.bHostLocally = bHostLocally;
        match.peer = partner.address;
        match.location = partner.heartbeat.location;
        Packet reply(Packet::NETWORK, 64);
        Message::writeMatch(reply, match);
        replies.push_back(replyOf(reply, to));
    }

    void sendError(const NetAddress& to, const char* text) {
        Packet reply(Packet::NETWORK, 256);
        Message::writeError(reply, text);
        replies.push_back(replyOf(reply, to));
    }

    void forget(const NetAddress& address) {
        _registrants.erase(
            std::remove_if(_registrants.begin(), _registrants.end(),
                           [&](const Registrant& r) { return r.address.sameEndpoint(address); }),
            _registrants.end());
    }

    void remember(uint64_t host) {
        _remembered.push_back(host);
        if (_remembered.size() > size_t(_settings.capacity)) _remembered.erase(_remembered.begin());
    }

    void unremember(uint64_t host) {
        _remembered.erase(std::remove(_remembered.begin(), _remembered.end(), host),
                          _remembered.end());
    }

    const Matchmaker::Settings _settings;
    std::vector<Registrant> _registrants;
    std::vector<uint64_t> _remembered;
    std::vector<Sent> _sent;
    std::vector<Recent> _recent;
    double _now = 0.0;
    long _heard = 0;
    long _nextId = 0;
    long _nextPlace = 0;
    long _nextSerial = 0;
};

Message::Heartbeat heartbeatFrom(Input& input) {
    const uint8_t flags = input.byte();
    Message::Heartbeat h;
    h.bInGame = flags & 1;
    h.bReplyRequested = flags & 2;
    h.bDoNotMatch = flags & 4;
    h.bFriendsGame = flags & 8;
    h.productId = !(flags & 16) ? "OtherGame" : (flags & 64) ? "ZRKXmasdemoPlus" : "ZRKXmasdemo";
    h.keyword = (flags & 32) ? "alpha" : "beta";
    h.playersHere = input.int32();
    h.maxPlayers = input.int32();
    h.searchRange = input.byte();
    h.version = 3.6 + input.byte() / 10.0;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    Input input(data, size);
    CheckedOutput output;
    Matchmaker::Settings settings;
    settings.capacity = CAPACITY;
    settings.perAddress = PER_ADDRESS;
    settings.hostsPerAddress = HOSTS_PER_ADDRESS;
    settings.hostsPerNetwork = HOSTS_PER_NETWORK;
    Matchmaker matchmaker(settings, output);
    PlainMatchmaker model(settings);
    Packet written(Packet::NETWORK, 512);
    Packet datagram(Packet::NETWORK, 512);
    double now = 0.0;
    while (!input.atEnd()) {
        const uint8_t operation = input.byte();
        const uint8_t sender = input.byte();
        now += operation / 3;
        written.rewindToWrite();
        switch (operation % 3) {
            case 0:
                input.bytes(written, input.byte());
                break;
            case 1:
                Message::writeHeartbeat(written, heartbeatFrom(input));
                break;
            default:
                Message::writeLeave(written);
        }
        // The same datagram comes to the matchmaker and to its model.
        const auto arrive = [&]() -> Packet& {
            datagram.rewindToWrite();
            if (written.getLength() > 0) {
                datagram.doBytes(const_cast<uint8_t*>(written.data()), written.getLength());
            }
            datagram.rewindToRead();
            datagram.address = senderAddress(sender);
            return datagram;
        };
        matchmaker.receive(arrive(), now);
        matchmaker.advance(now);
        model.receive(arrive(), now);
        model.advance(now);
        if (matchmaker.registrantCount() > size_t(CAPACITY)) __builtin_trap();
        if (output.replies != model.replies) __builtin_trap();
        if (matchmaker.registrantCount() != model.registrantCount()) __builtin_trap();
        output.replies.clear();
        model.replies.clear();
    }
    return 0;
}
