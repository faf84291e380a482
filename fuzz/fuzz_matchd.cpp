// Plays a crowd of senders to one matchmaking server: the input is a list of
// operations, each an operation byte and a sender byte, which stand for:
// - operation % 4 == 1: a heartbeat, written with the game's own writer from
//   a flags byte (1 in game, 2 reply requested, 4 do not match, 8 friends
//   game, 16 this product, 32 keyword "alpha" rather than "beta", 64 another
//   edition of this product), the players here and the most players as
//   little-endian 32-bit integers, the search range and the version above
//   3.6 in tenths as bytes;
// - operation % 4 == 0: a raw datagram, a length byte and then its bytes;
// - operation % 4 == 2: a leave;
// - operation % 4 == 3: a crowd, the same heartbeat (one player of four)
//   from the sender and the senders after it, a count byte (1 to 32) and a
//   flags byte, so that the places a crowd takes fill in a few bytes.
// Operation / 4 is the number of seconds that pass before it. Bytes missing
// at the end read as zero.
//
// The senders are 16 addresses of 16 ports each, four addresses in each of
// four /24s, two in each of two /16s, so that the places they share are
// shared at every level.
//
// Whatever the datagrams, the server keeps no more registrants than its
// capacity, each reply reads cleanly as the reply of its kind, a match never
// names its own recipient, and the server sends exactly the replies of a
// plain model of its rules that keeps every registrant in one list and
// scans them all.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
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

// Small enough that a crowd of senders fills it and the places it shares,
// so that the rule that shares them decides.
constexpr int CAPACITY = 16;
// The most players of a game.
constexpr int MOST_PLAYERS = 4;
constexpr double GUEST_JOIN_TIME = Matchmaker::GUEST_JOIN_TIME;
constexpr double NO_SHOW_MEMORY = Matchmaker::NO_SHOW_MEMORY;
constexpr double GUEST_RETRY_TIME = Matchmaker::GUEST_RETRY_TIME;
constexpr double NO_SHOW_PROBATION = Matchmaker::NO_SHOW_PROBATION;

// Sender byte: address (high four bits) and port (low four bits). The 16
// addresses lie in two /16s of two /24s of four addresses each.
NetAddress senderAddress(uint8_t sender) {
    const uint32_t address = sender >> 4;
    return NetAddress(0x7F000001u + ((address / 8) << 16) + ((address / 4 % 2) << 8) + address % 4,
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
// time, whether a host takes guests is worked out anew each time it is
// looked at, and what each network holds is summed anew each time it is
// asked. Only what the rules keep on purpose is kept: whether a registrant
// in line was fit to go as a guest when it last sent a heartbeat or joined
// the line, until it is found unfit when it would be paired.
class PlainMatchmaker {
public:
    PlainMatchmaker(const Matchmaker::Settings& settings) : _settings(settings) {}

    void receive(Packet& datagram, double now) {
        _now = now;
        int type = -1;
        if (!Message::readRequestType(datagram, type)) return;
        if (type == Message::LEAVE) {
            onLeave(datagram.address);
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
            forget(r.id);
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
        uint32_t ip;
        bool bCounted = false;
        bool bOnTheWay = false;
        bool bUnnamed = false;
        bool bExcused = false;
        bool bReportedSoon = false;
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
        bool bHost = false;
        int players = 0;
        int most = 0;
        bool bProven = false;
        bool bSilent = false;
        double probationEnd = -1.0;
        std::vector<Guest> guests;
        int fewest = 0;
        // Named no-shows: when, and the /16.
        std::vector<std::pair<double, uint32_t>> noShows;
        std::vector<std::pair<uint32_t, double>> keptAway;
        bool bAvoids = false;
        uint64_t avoid = 0;
        bool bAnswered = false;
        double lastAnswered = 0.0;
        double showsGameBy = -1.0;
    };

    // A guest sent to a host, until its join time is over, in the order
    // sent.
    struct Sent {
        double time;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        bool bToRunningHost;
        bool bToProvenHost;
        bool bCounted = false;
        bool bHostLeft = false;
        bool bGuestLeft = false;
    };

    // A guest sent, for the retry time, in the order sent.
    struct Recent {
        double time;
        uint64_t guest;
        uint64_t host;
        // Its guest sent while followed; -1 for none.
        long serial;
    };

    static uint32_t groupOf(uint32_t ip, int level) {
        static const uint32_t masks[] = {0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};
        return ip & masks[level];
    }
    static int levelApart(uint32_t a, uint32_t b) {
        int level = 0;
        while (level < 3 && groupOf(a, level) == groupOf(b, level)) ++level;
        return level;
    }
    // What each group holds, of the holders listed, level by level.
    struct Sums {
        std::map<uint32_t, long> held[3];

        explicit Sums(const std::vector<uint32_t>& holders) {
            for (uint32_t h : holders) {
                for (int level = 0; level < 3; ++level) ++held[level][groupOf(h, level)];
            }
        }
        long of(uint32_t ip, int level) const {
            const auto found = held[level].find(groupOf(ip, level));
            return found != held[level].end() ? found->second : 0;
        }
        // The group holding the most within the group of ip at level - 1
        // (of all at level 0), the highest of those holding as much.
        std::pair<long, uint32_t> heaviestAt(uint32_t ip, int level) const {
            std::pair<long, uint32_t> heaviest{0, 0};
            for (const auto& [group, count] : held[level]) {
                if (level > 0 && groupOf(group, level - 1) != groupOf(ip, level - 1)) continue;
                heaviest = std::max(heaviest, std::make_pair(count, group));
            }
            return heaviest;
        }
    };
    // The rule that shares a full place between networks: the address whose
    // holder gives way to a newcomer of ip.
    static std::optional<uint32_t> giverTo(const std::vector<uint32_t>& holders, uint32_t ip) {
        const Sums sums(holders);
        for (int level = 0; level < 3; ++level) {
            const long own = sums.of(ip, level);
            const auto [held, key] = sums.heaviestAt(ip, level);
            if (held > 0 && key != groupOf(ip, level) && held > own + 1) {
                uint32_t group = key;
                for (int below = level + 1; below < 3; ++below) {
                    group = sums.heaviestAt(group, below).second;
                }
                return group;
            }
            if (own == 0) break;
        }
        return std::nullopt;
    }

    std::vector<uint32_t> registrantIPs() const {
        std::vector<uint32_t> ips;
        for (const Registrant& r : _registrants) ips.push_back(r.address.getIP());
        return ips;
    }
    std::vector<uint32_t> followedIPs() const {
        std::vector<uint32_t> ips;
        for (const Sent& s : _sent) ips.push_back(s.guestIP);
        return ips;
    }
    std::vector<uint32_t> onTheirWay() const {
        std::vector<uint32_t> ips;
        for (const Registrant& r : _registrants) {
            for (const Guest& g : r.guests) {
                if (g.bOnTheWay) ips.push_back(r.address.getIP());
            }
        }
        return ips;
    }
    std::vector<uint32_t> failedMatches() const {
        std::vector<uint32_t> ips;
        for (const auto& [time, ip] : _failed) ips.push_back(ip);
        return ips;
    }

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
            if (_registrants.size() >= size_t(_settings.capacity)) {
                const auto giver = giverTo(registrantIPs(), from.getIP());
                if (!giver) {
                    if (heartbeat.bReplyRequested)
                        sendError(from, "The matchmaking server is full.");
                    return;
                }
                long newest = -1;
                for (const Registrant& r : _registrants) {
                    if (r.address.getIP() == *giver) newest = std::max(newest, r.id);
                }
                forget(newest);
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
        host.bHost = true;
        if (!bNewHost) {
            const int change = held.playersHere - host.players;
            int onTheWay = 0;
            for (const Guest& g : host.guests) onTheWay += !g.bCounted;
            const bool bAmbiguous = change < 0 || (change > 0 && change < onTheWay);
            int arrived = std::max(change, 0);
            for (Guest& g : host.guests) {
                if (g.bCounted) continue;
                g.bUnnamed |= bAmbiguous;
                g.bReportedSoon |= now <= g.sent + Matchmaker::REPORT_AFTER_MATCH;
                if (arrived == 0) continue;
                --arrived;
                g.bCounted = true;
                host.bProven |= g.bOnTheWay;
                g.bOnTheWay = false;
                for (Sent& s : _sent) s.bCounted |= s.serial == g.serial;
            }
        }
        host.showsGameBy = -1.0;
        host.fewest = std::min(host.fewest, held.playersHere);
        host.players = held.playersHere;
        host.most = held.maxPlayers;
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
            if (!held.bDoNotMatch) {
                r.showsGameBy = -1.0;
            } else if (r.showsGameBy < 0.0) {
                r.showsGameBy = now + GUEST_JOIN_TIME;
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

    void onLeave(const NetAddress& from) {
        if (Registrant* r = find(from)) {
            for (const Guest& g : r->guests) {
                for (Sent& s : _sent) s.bHostLeft |= s.serial == g.serial;
            }
            forget(r->id);
            return;
        }
        if (const Recent* last = lastTripOf(endpoint(from))) {
            for (Sent& s : _sent) s.bGuestLeft |= s.serial == last->serial;
        }
        unremember(endpoint(from));
    }

    void stopHosting(Registrant& r) {
        r.bHost = false;
        r.bSilent = false;
    }

    void joinLine(Registrant& r) {
        r.bWaiting = r.bAsksForMatch;
        if (r.bWaiting) r.place = _nextPlace++;
    }

    // Whether it may go as a guest, as the registrant stands now.
    void judgeRoles(Registrant& r) { r.bGuestFit = r.bWaiting && mayGoAsGuest(r); }

    void expire(double now) {
        while (!_sent.empty() && _sent.front().time < now - GUEST_JOIN_TIME) {
            const Sent late = _sent.front();
            _sent.erase(_sent.begin());
            endJoinTime(late, now);
        }
        std::vector<long> due;
        for (const Registrant& r : _registrants) {
            if (r.showsGameBy >= 0.0 && r.showsGameBy <= now) due.push_back(r.id);
        }
        for (long id : due) forget(id);
        _failed.erase(std::remove_if(_failed.begin(), _failed.end(),
                                     [&](const std::pair<double, uint32_t>& f) {
                                         return f.first < now - NO_SHOW_MEMORY;
                                     }),
                      _failed.end());
        _recent.erase(
            std::remove_if(_recent.begin(), _recent.end(),
                           [&](const Recent& s) { return s.time < now - GUEST_RETRY_TIME; }),
            _recent.end());
    }

    void endJoinTime(const Sent& late, double now) {
        Registrant* host = byId(late.hostId);
        if (!host) {
            failedMatch(late, false, now);
            return;
        }
        const auto at = std::find_if(host->guests.begin(), host->guests.end(),
                                     [&](const Guest& g) { return g.serial == late.serial; });
        if (!at->bCounted && !at->bExcused && host->bProven && !at->bReportedSoon) {
            host->bSilent = true;
            for (Guest& g : host->guests) g.bExcused |= !g.bCounted;
        }
        const Guest guest = *at;
        host->guests.erase(at);
        const bool bNamedNoShow = !guest.bCounted && !guest.bExcused && !guest.bUnnamed;
        failedMatch(late, bNamedNoShow, now);
        if (bNamedNoShow) {
            const uint32_t network = groupOf(guest.ip, 0);
            host->noShows.erase(std::remove_if(host->noShows.begin(), host->noShows.end(),
                                               [&](const std::pair<double, uint32_t>& n) {
                                                   return n.first < now - NO_SHOW_MEMORY;
                                               }),
                                host->noShows.end());
            host->noShows.push_back({now, network});
            host->keptAway.push_back({network, now + NO_SHOW_MEMORY});
            long most = 0;
            for (const auto& one : host->noShows) {
                most = std::max(most, long(std::count_if(host->noShows.begin(), host->noShows.end(),
                                                         [&](const std::pair<double, uint32_t>& n) {
                                                             return n.second == one.second;
                                                         })));
            }
            if (long(host->noShows.size()) >= most + 2) {
                host->probationEnd = now + NO_SHOW_PROBATION;
                host->bProven = false;
                host->noShows.clear();
            }
        }
        if (host->bHost && !host->heartbeat.bInGame && host->guests.empty()) {
            stopHosting(*host);
            joinLine(*host);
            judgeRoles(*host);
        }
    }

    void failedMatch(const Sent& s, bool bNamedNoShow, double now) {
        if (s.bCounted) return;
        if (s.bToRunningHost) {
            if (bNamedNoShow && !s.bGuestLeft) {
                _failed.push_back({now, s.guestIP});
            } else if (!s.bToProvenHost && s.bGuestLeft) {
                _failed.push_back({now, s.hostIP});
            }
            return;
        }
        if (!s.bHostLeft) _failed.push_back({now, s.hostIP});
        if (!s.bGuestLeft) _failed.push_back({now, s.guestIP});
    }

    Registrant* find(const NetAddress& from) {
        for (Registrant& r : _registrants) {
            if (r.address.sameEndpoint(from)) return &r;
        }
        return nullptr;
    }

    Registrant* byId(long id) {
        for (Registrant& r : _registrants) {
            if (r.id == id) return &r;
        }
        return nullptr;
    }

    const Recent* lastTripOf(uint64_t guest) const {
        const auto last = std::find_if(_recent.rbegin(), _recent.rend(),
                                       [&](const Recent& s) { return s.guest == guest; });
        return last != _recent.rend() ? &*last : nullptr;
    }

    bool mayGoAsGuest(const Registrant& r) const {
        const Recent* last = lastTripOf(endpoint(r.address));
        const bool bOncePerJoinTime = !last || _now - last->time >= GUEST_JOIN_TIME;
        const bool bFollowed = _sent.size() < size_t(_settings.capacity) *
                                                  Matchmaker::GUESTS_FOLLOWED_PER_REGISTRANT ||
                               giverTo(followedIPs(), r.address.getIP()).has_value();
        return bOncePerJoinTime && bFollowed;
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
               !host.bSilent && room(host) > 0;
    }

    static bool sameGame(const Registrant& a, const Registrant& b) {
        return a.heartbeat.bFriendsGame == b.heartbeat.bFriendsGame &&
               a.heartbeat.productId == b.heartbeat.productId &&
               (!a.heartbeat.bFriendsGame || a.heartbeat.keyword == b.heartbeat.keyword);
    }

    bool mayGoTo(const Registrant& guest, const Registrant& host, const Sums& failed) const {
        const uint32_t network = groupOf(guest.address.getIP(), 0);
        const bool bKeptAway = std::any_of(host.keptAway.begin(), host.keptAway.end(),
                                           [&](const std::pair<uint32_t, double>& away) {
                                               return away.first == network && _now < away.second;
                                           });
        const uint32_t a = guest.address.getIP();
        const uint32_t b = host.address.getIP();
        const int level = levelApart(a, b);
        const bool bNeitherFailedMore =
            level == 3 || (failed.of(a, level) <= failed.of(b, level) + 1 &&
                           failed.of(b, level) <= failed.of(a, level) + 1);
        return &guest != &host && !(guest.bAvoids && guest.avoid == endpoint(host.address)) &&
               !bKeptAway && bNeitherFailedMore;
    }

    // Where a running host stands in the turns: its /16, /24 and address
    // by the guests on their way to each, then its place.
    static std::array<long, 7> turnOf(const Registrant& host, const Sums& onTheWay) {
        const uint32_t ip = host.address.getIP();
        std::array<long, 7> turn{};
        for (int level = 0; level < 3; ++level) {
            turn[size_t(2 * level)] = onTheWay.of(ip, level);
            turn[size_t(2 * level + 1)] = long(groupOf(ip, level));
        }
        turn[6] = host.place;
        return turn;
    }

    // The guest's partner: the running host with room of its game whose
    // guests came, by turns; else the earliest of its game in line; else
    // the running host with room none of whose guests came, by turns, of a
    // /16 with no guest on its way.
    Registrant* hostFor(const Registrant& guest, const Sums& onTheWay, const Sums& failed) {
        for (bool bProven : {true, false}) {
            Registrant* best = nullptr;
            if (!bProven) {
                for (Registrant& host : _registrants) {
                    if (host.bWaiting && sameGame(host, guest) && mayGoTo(guest, host, failed) &&
                        (!best || host.place < best->place)) {
                        best = &host;
                    }
                }
                if (best) return best;
            }
            for (Registrant& host : _registrants) {
                if (takesGuests(host) && host.bProven == bProven && sameGame(host, guest) &&
                    mayGoTo(guest, host, failed) &&
                    (bProven || onTheWay.of(host.address.getIP(), 0) == 0) &&
                    (!best || turnOf(host, onTheWay) < turnOf(*best, onTheWay))) {
                    best = &host;
                }
            }
            if (best) return best;
        }
        return nullptr;
    }

    // The newest guest of all the games that can pair one is paired, or
    // found unfit.
    bool pairOne(double now) {
        const Sums onTheWay(onTheirWay());
        const Sums failed(failedMatches());
        Registrant* guest = nullptr;
        for (Registrant& newest : _registrants) {
            if (!newest.bWaiting || !newest.bGuestFit) continue;
            const bool bNewestOfGame =
                std::none_of(_registrants.begin(), _registrants.end(), [&](const Registrant& r) {
                    return r.bWaiting && r.bGuestFit && sameGame(r, newest) &&
                           r.place > newest.place;
                });
            if (bNewestOfGame && hostFor(newest, onTheWay, failed) &&
                (!guest || newest.place > guest->place)) {
                guest = &newest;
            }
        }
        if (!guest) return false;
        if (!mayGoAsGuest(*guest)) {
            guest->bGuestFit = false;
            return true;
        }
        pair(*hostFor(*guest, onTheWay, failed), *guest, now);
        return true;
    }

    void pair(Registrant& host, Registrant& guest, double now) {
        sendMatch(host.address, true, guest);
        sendMatch(guest.address, false, host);
        const uint64_t toGuest = endpoint(guest.address);
        const uint64_t toHost = endpoint(host.address);
        const uint32_t guestIP = guest.address.getIP();
        const long hostId = host.id;
        forget(guest.id);
        Registrant& h = *byId(hostId);
        long serial = -1;
        if (h.bHost) {
            serial = sendGuestTo(hostId, guestIP, now);
        } else if (h.address.getIP() == guestIP) {
            forget(hostId);
            remember(toHost);
        } else {
            h.bWaiting = false;
            h.bAsksForMatch = false;
            h.bHost = true;
            h.showsGameBy = -1.0;
            h.players = 1;
            h.most = h.heartbeat.maxPlayers;
            serial = sendGuestTo(hostId, guestIP, now);
        }
        rememberGuest(toGuest, toHost, serial, now);
    }

    long sendGuestTo(long hostId, uint32_t guestIP, double now) {
        std::optional<Sent> gaveWay;
        if (_sent.size() >=
            size_t(_settings.capacity) * Matchmaker::GUESTS_FOLLOWED_PER_REGISTRANT) {
            const uint32_t giver = *giverTo(followedIPs(), guestIP);
            const auto oldest = std::find_if(_sent.begin(), _sent.end(),
                                             [&](const Sent& s) { return s.guestIP == giver; });
            gaveWay = *oldest;
            _sent.erase(oldest);
        }
        Registrant& host = *byId(hostId);
        if (host.guests.empty()) host.fewest = host.players;
        const long serial = _nextSerial++;
        const uint32_t hostIP = host.address.getIP();
        _sent.push_back(
            {now, hostId, serial, hostIP, guestIP, host.heartbeat.bInGame, host.bProven});
        Guest guest{now, serial, guestIP};
        guest.bOnTheWay = hostIP != guestIP;
        host.guests.push_back(guest);
        host.place = _nextPlace++;
        if (gaveWay) endJoinTime(*gaveWay, now);
        return serial;
    }

    void rememberGuest(uint64_t guest, uint64_t host, long serial, double now) {
        _recent.erase(std::remove_if(_recent.begin(), _recent.end(),
                                     [&](const Recent& r) { return r.guest == guest; }),
                      _recent.end());
        const uint32_t ip = uint32_t(guest >> 16);
        if (_recent.size() >= size_t(_settings.capacity)) {
            std::vector<uint32_t> ips;
            for (const Recent& r : _recent) ips.push_back(uint32_t(r.guest >> 16));
            const auto giver = giverTo(ips, ip);
            if (!giver) return;
            _recent.erase(std::find_if(_recent.begin(), _recent.end(), [&](const Recent& r) {
                return uint32_t(r.guest >> 16) == *giver;
            }));
        }
        _recent.push_back({now, guest, host, serial});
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

    void forget(long id) {
        _registrants.erase(std::remove_if(_registrants.begin(), _registrants.end(),
                                          [&](const Registrant& r) { return r.id == id; }),
                           _registrants.end());
    }

    void remember(uint64_t host) {
        const uint32_t ip = uint32_t(host >> 16);
        if (_remembered.size() >= size_t(_settings.capacity)) {
            std::vector<uint32_t> ips;
            for (uint64_t r : _remembered) ips.push_back(uint32_t(r >> 16));
            const auto giver = giverTo(ips, ip);
            if (!giver) return;
            _remembered.erase(std::find_if(_remembered.begin(), _remembered.end(), [&](uint64_t r) {
                return uint32_t(r >> 16) == *giver;
            }));
        }
        _remembered.push_back(host);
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
    std::vector<std::pair<double, uint32_t>> _failed;
    double _now = 0.0;
    long _heard = 0;
    long _nextId = 0;
    long _nextPlace = 0;
    long _nextSerial = 0;
};

Message::Heartbeat fromFlags(uint8_t flags) {
    Message::Heartbeat h;
    h.bInGame = flags & 1;
    h.bReplyRequested = flags & 2;
    h.bDoNotMatch = flags & 4;
    h.bFriendsGame = flags & 8;
    h.productId = !(flags & 16) ? "OtherGame" : (flags & 64) ? "ZRKXmasdemoPlus" : "ZRKXmasdemo";
    h.keyword = (flags & 32) ? "alpha" : "beta";
    return h;
}

Message::Heartbeat heartbeatFrom(Input& input) {
    Message::Heartbeat h = fromFlags(input.byte());
    h.playersHere = input.int32();
    h.maxPlayers = input.int32();
    h.searchRange = input.byte();
    h.version = 3.6 + input.byte() / 10.0;
    return h;
}

// One heartbeat of a crowd: the players of one game of four, one of them
// here when it runs.
Message::Heartbeat crowdHeartbeat(uint8_t flags) {
    Message::Heartbeat h = fromFlags(flags);
    h.playersHere = 1;
    h.maxPlayers = 4;
    h.version = 3.6;
    return h;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Engine engine;
    Input input(data, size);
    CheckedOutput output;
    Matchmaker::Settings settings;
    settings.capacity = CAPACITY;
    Matchmaker matchmaker(settings, output);
    PlainMatchmaker model(settings);
    Packet written(Packet::NETWORK, 512);
    Packet datagram(Packet::NETWORK, 512);
    double now = 0.0;
    // The same datagram comes to the matchmaker and to its model.
    const auto arrive = [&](const NetAddress& from) {
        const auto copy = [&]() -> Packet& {
            datagram.rewindToWrite();
            if (written.getLength() > 0) {
                datagram.doBytes(const_cast<uint8_t*>(written.data()), written.getLength());
            }
            datagram.rewindToRead();
            datagram.address = from;
            return datagram;
        };
        matchmaker.receive(copy(), now);
        matchmaker.advance(now);
        model.receive(copy(), now);
        model.advance(now);
        if (matchmaker.registrantCount() > size_t(CAPACITY)) __builtin_trap();
        if (output.replies != model.replies) __builtin_trap();
        if (matchmaker.registrantCount() != model.registrantCount()) __builtin_trap();
        output.replies.clear();
        model.replies.clear();
    };
    while (!input.atEnd()) {
        const uint8_t operation = input.byte();
        const uint8_t sender = input.byte();
        now += operation / 4;
        written.rewindToWrite();
        switch (operation % 4) {
            case 0:
                input.bytes(written, input.byte());
                break;
            case 1:
                Message::writeHeartbeat(written, heartbeatFrom(input));
                break;
            case 2:
                Message::writeLeave(written);
                break;
            default: {
                // A crowd: one heartbeat from each of several senders in a row.
                const int count = 1 + input.byte() % 32;
                Message::writeHeartbeat(written, crowdHeartbeat(input.byte()));
                for (int n = 0; n < count; ++n) arrive(senderAddress(uint8_t(sender + n)));
                continue;
            }
        }
        arrive(senderAddress(sender));
    }
    return 0;
}
