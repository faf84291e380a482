// Plays a crowd of senders to one matchmaking server: the input is a list of
// operations, each an operation byte and a sender byte, which stand for:
// - operation % 4 == 1: a heartbeat, written with the game's own writer from
//   a flags byte (1 in game, 2 reply requested, 4 do not match, 8 friends
//   game, 16 this product, 32 keyword "alpha" rather than "beta", 64 another
//   edition of this product, 128 sent as the sender keeps the interval it
//   was last told, after its datagram before), the players here and the most
//   players as little-endian 32-bit integers, the search range and the
//   version above 3.6 in tenths as bytes;
// - operation % 4 == 0: a raw datagram, a length byte and then its bytes;
// - operation % 4 == 2: a leave;
// - operation % 4 == 3: a crowd, the same heartbeat (one player of a game of
//   four, or of two with flag 128) from the sender and the senders after it,
//   a count byte (1 to 32) and a flags byte, so that the places a crowd takes
//   fill in a few bytes.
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
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "Matchmaker.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Message = MasterServerMessage;
using MM = Matchmaker;

// Packets are engine objects: the engine object, made once.
struct Engine {
    Engine() { JEX = &jex; }

    Jex jex;
};

// Small enough that a crowd of senders fills it and the places it shares,
// so that the rule that shares them decides.
constexpr int CAPACITY = 16;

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

// Keeps every reply, checks it as the game would read it, and keeps the
// interval each endpoint was last told.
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
                intervals[endpoint(to)] = interval;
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
    std::unordered_map<uint64_t, double> intervals;
};

// ---- the model ----------------------------------------------------------------

// The matchmaker's rules kept plainly: every registrant, guest sent and thing
// remembered in one list each, and each question answered by scanning them
// all: who a guest goes to is worked out anew from the lists each time, what
// each network holds is summed anew each time it is asked, and the order of
// the hosts' turns is sorted anew. Only what the rules keep on purpose is
// kept: the lists a registrant is in, as they were when it was last placed.
//
// A change of one of the matchmaker's rules (Matchmaker.h) changes this
// model with it: the fuzz target fails wherever the two answer apart.
class PlainMatchmaker {
public:
    explicit PlainMatchmaker(const MM::Settings& settings) : _settings(settings) {}

    void receive(Packet& datagram, double now) {
        _now = now;
        int type = -1;
        if (!Message::readRequestType(datagram, type)) return;
        if (type == Message::LEAVE) {
            onLeave(datagram.address, now);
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
        expire(now);
        std::vector<const Registrant*> silent;
        for (const Registrant& r : _registrants) {
            if (r.lastSeen < now - _settings.forget) silent.push_back(&r);
        }
        std::sort(silent.begin(), silent.end(),
                  [](const Registrant* a, const Registrant* b) { return a->heard < b->heard; });
        std::vector<long> gone;
        for (const Registrant* r : silent) {
            if (!r->guests.empty()) break;
            gone.push_back(r->id);
        }
        for (long id : gone) {
            Registrant& r = *byId(id);
            if (r.bHost && r.bGameRuns) remember(r);
            forget(id);
        }
        matchWaiting(now);
    }

    size_t registrantCount() const { return _registrants.size(); }

    std::vector<Reply> replies;

private:
    struct Guest {
        double sent;
        long serial;
        uint32_t ip;
        bool bOnItsWay = true;
        bool bCounted = false;
        bool bNamedNotCome = false;
        bool bUnnamed = false;
        bool bInTurns = false;
        bool bToUnproven = false;
        std::tuple<bool, std::string, std::string, bool> unprovenGame{};
    };
    // The game a registrant is listed in, and how.
    using GameKey = std::tuple<bool, std::string, std::string, bool>;
    struct Listing {
        bool bListed = false;
        GameKey game;
        bool bGuest = false;
        bool bHost = false;
        bool bWithRoom = false;
        bool bProven = false;
        bool bReading = false;
        long key = 0;
    };
    struct Registrant {
        NetAddress address;
        Message::Heartbeat heartbeat;
        long id = 0;
        double lastSeen = 0.0;
        // The order in which registrants were last heard from.
        long heard = 0;
        // The order in which they came in, for those that do not read the
        // replies.
        long cameIn = 0;
        double lastAnswered = 0.0;
        bool bAnswered = false;
        double interval = 0.0;
        double lastHeard = 0.0;
        // lastHeard is when its registration was answered.
        bool bFromReply = false;
        bool bReads = false;
        bool bMissed = false;
        long place = 0;
        bool bWaiting = false;
        bool bAsksForMatch = false;
        double showsGameBy = -1.0;
        bool bHost = false;
        bool bGameRuns = false;
        int players = 0;
        int most = 0;
        bool bProven = false;
        double restsUntil = -1.0;
        std::vector<Guest> guests;
        int fewest = 0;
        std::vector<std::pair<uint32_t, double>> keptAway;
        bool bAvoids = false;
        uint64_t avoid = 0;
        Listing listed;
    };
    // A guest sent, until it is judged, in the order sent.
    struct Sent {
        double sent;
        long hostId;
        long serial;
        uint32_t hostIP;
        uint32_t guestIP;
        bool bToRunningHost = false;
        bool bLastPlace = false;
        bool bCounted = false;
        bool bNamedNotCome = false;
        bool bHostReported = false;
        bool bHostWaits = false;
        bool bToUnproven = false;
        bool bHostLeft = false;
        bool bGuestLeft = false;
        bool bGuestBack = false;
    };
    // A guest sent, for the retry time, in the order sent.
    struct Recent {
        double time;
        uint64_t guest;
        uint64_t host;
        // Its guest sent while followed; -1 for none.
        long serial;
        double interval;
        double lastHeard;
    };
    struct Remembered {
        uint64_t endpoint;
        bool bProven;
        bool bReads;
        double interval;
    };
    enum class Outcome { CAME, DID_NOT_GET_IN, DID_NOT_COME, NEITHER_KEPT_IT, UNKNOWN };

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
    Sums onTheirWay() const {
        std::vector<uint32_t> ips;
        for (const Registrant& r : _registrants) {
            for (const Guest& g : r.guests) {
                if (g.bInTurns) ips.push_back(r.address.getIP());
            }
        }
        return Sums(ips);
    }
    Sums failedMatches() const {
        std::vector<uint32_t> ips;
        for (const auto& [time, ip] : _failed) ips.push_back(ip);
        return Sums(ips);
    }

    // ---- the rules ----

    static uint64_t mixed(uint64_t x) {
        x += 0x9E3779B97F4A7C15ull;
        x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
        x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
        return x ^ (x >> 31);
    }
    double intervalOf(long id, bool bQuick) const {
        const double share =
            double(mixed(_settings.secret ^ mixed(uint64_t(id))) >> 11) * 0x1.0p-53;
        const double least = bQuick ? MM::QUICK_INTERVAL_LEAST : MM::INTERVAL_LEAST;
        const double most = bQuick ? MM::QUICK_INTERVAL_MOST : MM::INTERVAL_MOST;
        return _settings.interval * (least + (most - least) * share);
    }
    static bool meetsItsInterval(const Registrant& r, double now) {
        const double gap = now - r.lastHeard;
        const double early = r.bFromReply ? MM::EARLY_AFTER_REPLY : MM::INTERVAL_EARLY;
        for (int k = 1; k <= 2; ++k) {
            if (gap >= k * r.interval - early && gap <= k * r.interval + MM::INTERVAL_LATE) {
                return true;
            }
        }
        return false;
    }
    bool mayPairWithoutReading() const { return int(_silent.size()) < MM::SILENT_FAILURES; }
    bool keepsItsMatches(uint32_t ip) const {
        return failedMatches().of(ip, 0) < MM::FAILING_MATCHES;
    }
    int room(const Registrant& host) const {
        int sent = 0;
        int uncounted = 0;
        for (const Guest& g : host.guests) {
            sent += !g.bNamedNotCome;
            uncounted += !g.bNamedNotCome && !g.bCounted;
        }
        const int fewest = host.guests.empty() ? host.players : host.fewest;
        return host.most - std::max(host.players + uncounted, fewest + sent);
    }
    bool mayTakeGuests(const Registrant& host) const {
        return host.bHost && host.bGameRuns && _now >= host.restsUntil && room(host) > 0 &&
               (host.bProven || host.bReads || mayPairWithoutReading());
    }
    const Recent* recentOf(uint64_t guest) const {
        for (const Recent& r : _recent) {
            if (r.guest == guest) return &r;
        }
        return nullptr;
    }
    bool mayGoAsGuest(const Registrant& r) const {
        if (!r.bReads && !mayPairWithoutReading()) return false;
        const Recent* last = recentOf(endpoint(r.address));
        return !last || _now - last->time >= MM::GUEST_JOIN_TIME;
    }
    bool mayGoTo(const Registrant& guest, const Registrant& host) const {
        if (&host == &guest || (guest.bAvoids && guest.avoid == endpoint(host.address))) {
            return false;
        }
        const uint32_t network = groupOf(guest.address.getIP(), 0);
        return std::none_of(host.keptAway.begin(), host.keptAway.end(),
                            [&](const std::pair<uint32_t, double>& away) {
                                return away.first == network && _now < away.second;
                            });
    }
    static Outcome outcomeOf(const Sent& s) {
        if (s.bGuestLeft) {
            return s.bHostLeft || s.bHostWaits ? Outcome::UNKNOWN : Outcome::DID_NOT_GET_IN;
        }
        if (s.bGuestBack) return Outcome::UNKNOWN;
        if (s.bHostLeft || s.bHostWaits || s.bNamedNotCome) return Outcome::DID_NOT_COME;
        if (s.bCounted || (s.bLastPlace && !s.bHostReported)) return Outcome::CAME;
        if (!s.bHostReported) return Outcome::NEITHER_KEPT_IT;
        return Outcome::UNKNOWN;
    }

    // ---- the lists, as placed ----

    void place(Registrant& r) {
        const bool bWithRoom = mayTakeGuests(r);
        const bool bGuest = r.bWaiting && mayGoAsGuest(r);
        const bool bHost = r.bWaiting && (r.bReads || mayPairWithoutReading());
        Listing& l = r.listed;
        if (!bWithRoom && !bGuest && !bHost) {
            l = Listing();
            return;
        }
        const Message::Heartbeat& h = r.heartbeat;
        l.bListed = true;
        l.game = GameKey(h.bFriendsGame, h.productId.str(), h.bFriendsGame ? h.keyword.str() : "",
                         keepsItsMatches(r.address.getIP()));
        l.bGuest = bGuest;
        l.bHost = bHost;
        l.bWithRoom = bWithRoom;
        l.bProven = bWithRoom && r.bProven;
        l.bReading = bWithRoom && r.bReads;
        l.key = r.place;
    }
    void placeAll() {
        for (Registrant& r : _registrants) place(r);
    }
    void placeNetwork(uint32_t ip) {
        for (Registrant& r : _registrants) {
            if (groupOf(r.address.getIP(), 0) == groupOf(ip, 0)) place(r);
        }
    }

    // The hosts listed in the turns of the game given, proven or unproven
    // (those that read the replies, or the others), in their turns: the /16
    // holding the least first, of two holding as much the one whose first
    // host waited longest, and so down to the address, then the hosts' keys.
    std::vector<Registrant*> inTurn(const GameKey& game, bool bProven, bool bReading) {
        std::vector<Registrant*> hosts;
        for (Registrant& r : _registrants) {
            const Listing& l = r.listed;
            if (l.bListed && l.game == game && l.bWithRoom && l.bProven == bProven &&
                (bProven || l.bReading == bReading)) {
                hosts.push_back(&r);
            }
        }
        const Sums held = bProven ? onTheirWay() : failedMatches();
        std::map<std::pair<int, uint32_t>, long> firstKey;
        for (const Registrant* r : hosts) {
            for (int level = 0; level < 3; ++level) {
                const auto group = std::make_pair(level, groupOf(r->address.getIP(), level));
                const auto found = firstKey.find(group);
                if (found == firstKey.end() || r->listed.key < found->second) {
                    firstKey[group] = r->listed.key;
                }
            }
        }
        const auto rank = [&](const Registrant* r) {
            std::array<long, 10> at{};
            const uint32_t ip = r->address.getIP();
            for (int level = 0; level < 3; ++level) {
                at[size_t(3 * level)] = held.of(ip, level);
                at[size_t(3 * level + 1)] = firstKey[{level, groupOf(ip, level)}];
                at[size_t(3 * level + 2)] = long(groupOf(ip, level));
            }
            at[9] = r->listed.key;
            return at;
        };
        std::sort(hosts.begin(), hosts.end(),
                  [&](const Registrant* a, const Registrant* b) { return rank(a) < rank(b); });
        return hosts;
    }
    int unprovenGuestsOf(const GameKey& game) const {
        int count = 0;
        for (const Registrant& r : _registrants) {
            for (const Guest& g : r.guests) count += g.bToUnproven && g.unprovenGame == game;
        }
        return count;
    }
    template <class Fit>
    Registrant* firstOf(const std::vector<Registrant*>& candidates, const Registrant& guest,
                        Fit fit) {
        for (size_t i = 0; i < candidates.size() && i < size_t(MM::MOST_LOOKED_AT); ++i) {
            if (fit(*candidates[i]) && mayGoTo(guest, *candidates[i])) return candidates[i];
        }
        return nullptr;
    }
    Registrant* hostFor(const GameKey& game, const Registrant& guest) {
        const auto all = [](const Registrant&) { return true; };
        std::vector<Registrant*> line;
        for (Registrant& r : _registrants) {
            if (r.listed.bListed && r.listed.game == game && r.listed.bHost) line.push_back(&r);
        }
        std::sort(line.begin(), line.end(), [](const Registrant* a, const Registrant* b) {
            return a->listed.key < b->listed.key;
        });
        Registrant* const inLine = firstOf(line, guest, all);
        const bool bBlocked = _failedAtUnproven.count(guest.address.getIP()) > 0;
        const bool bFull = unprovenGuestsOf(game) >= MM::UNPROVEN_GUESTS_AT_ONCE;
        if (!inLine && !bBlocked && !bFull) {
            const Sums failed = failedMatches();
            const auto isNew = [&](const Registrant& host) {
                return failed.of(host.address.getIP(), 0) == 0 &&
                       std::none_of(host.guests.begin(), host.guests.end(),
                                    [](const Guest& g) { return g.bOnItsWay; });
            };
            if (Registrant* host = firstOf(inTurn(game, false, true), guest, isNew)) return host;
        }
        if (Registrant* host = firstOf(inTurn(game, true, false), guest, all)) return host;
        if (inLine) return inLine;
        if (bBlocked) return nullptr;
        const auto fit = [&](const Registrant& host) {
            return !bFull || host.address.getIP() == guest.address.getIP();
        };
        if (Registrant* host = firstOf(inTurn(game, false, true), guest, fit)) return host;
        return firstOf(inTurn(game, false, false), guest, fit);
    }

    // The newest guest of all the games that can pair one is paired, or
    // found unfit.
    void matchWaiting(double now) {
        for (;;) {
            std::map<GameKey, Registrant*> newest;
            for (Registrant& r : _registrants) {
                if (!r.listed.bListed || !r.listed.bGuest) continue;
                Registrant*& n = newest[r.listed.game];
                if (!n || r.listed.key > n->listed.key) n = &r;
            }
            Registrant* guest = nullptr;
            for (const auto& [game, candidate] : newest) {
                if (hostFor(game, *candidate) &&
                    (!guest || candidate->listed.key > guest->listed.key)) {
                    guest = candidate;
                }
            }
            if (!guest) return;
            if (!mayGoAsGuest(*guest)) {
                guest->listed.bGuest = false;
                continue;
            }
            pair(guest->listed.game, guest->id, now);
        }
    }

    void pair(const GameKey& game, long guestId, double now) {
        Registrant& guest = *byId(guestId);
        Registrant& host = *hostFor(game, guest);
        sendMatch(host.address, true, guest);
        sendMatch(guest.address, false, host);
        const uint32_t guestIP = guest.address.getIP();
        const uint64_t toHost = endpoint(host.address);
        const long hostId = host.id;
        long serial = -1;
        if (host.bHost) {
            serial = sendGuestTo(hostId, guestIP, now);
        } else if (guestIP == host.address.getIP()) {
            host.bHost = true;
            host.bGameRuns = true;
            remember(host);
            forget(hostId);
        } else {
            host.bWaiting = false;
            host.bAsksForMatch = false;
            host.bHost = true;
            host.showsGameBy = -1.0;
            host.bGameRuns = false;
            host.players = 1;
            host.most = host.heartbeat.maxPlayers;
            serial = sendGuestTo(hostId, guestIP, now);
        }
        Registrant& g = *byId(guestId);
        rememberGuest(g, toHost, serial, now);
        forget(guestId);
    }

    long sendGuestTo(long hostId, uint32_t guestIP, double now) {
        Registrant& host = *byId(hostId);
        if (host.guests.empty()) host.fewest = host.players;
        const uint32_t hostIP = host.address.getIP();
        Sent record{now, hostId, _nextSerial++, hostIP, guestIP};
        record.bToRunningHost = host.bGameRuns;
        record.bLastPlace = room(host) == 1;
        record.bToUnproven = host.bGameRuns && !host.bProven && hostIP != guestIP;
        const size_t most = size_t(_settings.capacity) * MM::GUESTS_FOLLOWED_PER_REGISTRANT;
        while (_sent.size() >= most && !giverTo(followedIPs(), guestIP) && !_sent.empty()) {
            judgeNow(_sent.front().serial, now);
        }
        if (record.bLastPlace) {
            for (const Guest& earlier : byId(hostId)->guests) {
                Sent* s = sentOf(earlier.serial);
                if (earlier.bOnItsWay && s) s->bLastPlace = true;
            }
        }
        std::optional<Sent> gaveWay;
        if (_sent.size() >= most) {
            const uint32_t giver = *giverTo(followedIPs(), guestIP);
            const auto oldest = std::find_if(_sent.begin(), _sent.end(),
                                             [&](const Sent& s) { return s.guestIP == giver; });
            gaveWay = *oldest;
            _sent.erase(oldest);
        }
        _sent.push_back(record);
        if (record.bLastPlace) _lastPlacesDue.emplace_back(now, record.serial);
        Registrant& h = *byId(hostId);
        Guest guest{now, record.serial, guestIP};
        guest.bInTurns = hostIP != guestIP;
        if (record.bToUnproven) {
            guest.bToUnproven = true;
            guest.unprovenGame = h.listed.game;
        }
        h.guests.push_back(guest);
        h.place = _nextPlace++;
        place(h);
        if (gaveWay) judge(*gaveWay, now);
        return record.serial;
    }

    void offItsWay(Guest& g) {
        g.bOnItsWay = false;
        g.bInTurns = false;
        g.bToUnproven = false;
    }

    // ---- the events ----

    void onHeartbeat(const NetAddress& from, const Message::Heartbeat& heartbeat, double now) {
        if (heartbeat.productId.find("ZRK") == UString::npos) {
            if (heartbeat.bReplyRequested) sendError(from, "Incompatible game.");
            return;
        }
        expire(now);
        Registrant* r = find(from);
        const bool bNewcomer = !r;
        if (bNewcomer) {
            if (!mayComeIn(from, heartbeat)) return;
            r = admit(from, now);
            if (!r) {
                if (heartbeat.bReplyRequested) sendError(from, "The matchmaking server is full.");
                return;
            }
        }
        Message::Heartbeat held = heartbeat;
        held.maxPlayers = std::min(held.maxPlayers, PlayerInfo::MAX_PLAYERS);
        held.playersHere =
            held.bInGame ? std::min(std::max(held.playersHere, 1), held.maxPlayers) : 0;
        r->lastSeen = now;
        r->heard = ++_heard;
        const long id = r->id;
        if (held.bInGame) {
            onInGame(*r, held, now);
        } else if (held.bReplyRequested) {
            onRegistration(*r, held, bNewcomer, now);
        } else if (bNewcomer) {
            r->heartbeat = held;
            r->bAsksForMatch = !held.bDoNotMatch;
            joinLine(*r);
            hearFrom(*r, true, now);
        } else {
            onWaiting(*r, held, now);
        }
        place(*byId(id));
        matchWaiting(now);
    }

    bool mayComeIn(const NetAddress& from, const Message::Heartbeat& heartbeat) const {
        if (heartbeat.bReplyRequested) return true;
        const uint64_t at = endpoint(from);
        if (heartbeat.bInGame) {
            return std::any_of(_remembered.begin(), _remembered.end(),
                               [&](const Remembered& r) { return r.endpoint == at; });
        }
        return recentOf(at) != nullptr;
    }

    Registrant* admit(const NetAddress& from, double now) {
        const uint32_t ip = from.getIP();
        if (_registrants.size() >= size_t(_settings.capacity)) {
            long gives = -1;
            if (const auto giver = giverTo(registrantIPs(), ip)) {
                for (const Registrant& r : _registrants) {
                    if (r.address.getIP() == *giver && (gives < 0 || r.id > gives)) gives = r.id;
                }
            } else {
                std::vector<const Registrant*> unread;
                for (const Registrant& r : _registrants) {
                    if (!r.bReads) unread.push_back(&r);
                }
                std::sort(
                    unread.begin(), unread.end(),
                    [](const Registrant* a, const Registrant* b) { return a->cameIn < b->cameIn; });
                const Sums held(registrantIPs());
                for (size_t i = 0; i < unread.size() && i < size_t(MM::MOST_LOOKED_AT); ++i) {
                    const uint32_t theirs = unread[i]->address.getIP();
                    const int level = levelApart(theirs, ip);
                    if (level < 3 && held.of(theirs, level) >= held.of(ip, level) + 1) {
                        gives = unread[i]->id;
                        break;
                    }
                }
            }
            if (gives < 0) return nullptr;
            forget(gives);
        }
        _registrants.emplace_back();
        Registrant& r = _registrants.back();
        r.address = from;
        r.id = _nextId++;
        r.cameIn = r.id;
        r.interval = intervalOf(r.id, !mayPairWithoutReading());
        r.lastHeard = now;
        r.place = _nextPlace++;
        const uint64_t at = endpoint(from);
        const auto remembered = std::find_if(_remembered.begin(), _remembered.end(),
                                             [&](const Remembered& m) { return m.endpoint == at; });
        if (remembered != _remembered.end()) {
            r.bProven = remembered->bProven;
            r.interval = remembered->interval;
            r.bReads = remembered->bReads;
            _remembered.erase(remembered);
        } else if (const Recent* recent = recentOf(at)) {
            r.interval = recent->interval;
            r.lastHeard = recent->lastHeard;
            if (Sent* s = sentOf(recent->serial)) s->bGuestBack = true;
        }
        return &r;
    }

    void hearFrom(Registrant& r, bool bWaiting, double now) {
        if (!r.bReads && !r.bMissed) {
            if (meetsItsInterval(r, now)) {
                readsReplies(r);
            } else if (bWaiting) {
                r.bMissed = true;
            }
        }
        r.lastHeard = now;
        r.bFromReply = false;
    }

    void readsReplies(Registrant& r) {
        if (r.bReads) return;
        r.bReads = true;
        if (r.listed.bListed) place(r);
    }

    void onInGame(Registrant& host, const Message::Heartbeat& held, double now) {
        hearFrom(host, false, now);
        const bool bNewHost = !host.bHost;
        if (bNewHost) {
            host.bHost = true;
            host.showsGameBy = -1.0;
        }
        if (!bNewHost) nameGuests(host, held.playersHere - host.players, now);
        host.showsGameBy = -1.0;
        host.fewest = std::min(host.fewest, held.playersHere);
        host.players = held.playersHere;
        host.most = held.maxPlayers;
        host.bGameRuns = true;
        host.bWaiting = false;
        host.bAsksForMatch = false;
        host.heartbeat = held;
    }

    void nameGuests(Registrant& host, int change, double now) {
        int onItsWay = 0;
        for (const Guest& g : host.guests) onItsWay += g.bOnItsWay;
        int come = change >= onItsWay ? onItsWay : 0;
        const bool bNamesNobody = change < 0 || (change > 0 && come == 0);
        const long hostId = host.id;
        for (size_t i = 0; i < byId(hostId)->guests.size(); ++i) {
            Guest& g = byId(hostId)->guests[i];
            Sent* s = sentOf(g.serial);
            if (s) s->bHostReported = true;
            if (!g.bOnItsWay) continue;
            if (bNamesNobody) g.bUnnamed = true;
            if (come > 0) {
                --come;
                g.bCounted = true;
                if (s) s->bCounted = true;
                offItsWay(g);
            } else if (change == 0 && !g.bUnnamed && now >= g.sent + MM::NAMED_AFTER) {
                g.bNamedNotCome = true;
                if (s) s->bNamedNotCome = true;
                offItsWay(g);
                countSilentFailure(now);
            }
        }
        std::vector<Guest>& guests = byId(hostId)->guests;
        for (int late = change - onItsWay; late > 0; --late) {
            const auto named = std::find_if(guests.rbegin(), guests.rend(),
                                            [](const Guest& g) { return g.bNamedNotCome; });
            if (named == guests.rend()) break;
            named->bNamedNotCome = false;
            named->bCounted = true;
            if (Sent* s = sentOf(named->serial)) {
                s->bNamedNotCome = false;
                s->bCounted = true;
            }
        }
    }

    void onRegistration(Registrant& r, const Message::Heartbeat& held, bool bNewcomer, double now) {
        r.heartbeat = held;
        r.bAsksForMatch = !held.bDoNotMatch;
        r.bMissed = false;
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
                r.showsGameBy = now + _settings.interval + MM::REPORT_AFTER_MATCH;
                _gamesDue.emplace_back(r.showsGameBy, r.id);
            }
        }
        const Recent* last = recentOf(endpoint(r.address));
        r.bAvoids = last != nullptr;
        if (last) r.avoid = last->host;
        if (bNewcomer) registeredAgain(r.address.getIP(), now);
        if (!r.bAnswered || now - r.lastAnswered >= MM::REGISTERED_REPLY_SPACING) {
            r.bAnswered = true;
            r.lastAnswered = now;
            r.lastHeard = now;
            r.bFromReply = true;
            Packet reply(Packet::NETWORK, 64);
            Message::writeRegistered(reply, r.interval);
            replies.push_back(replyOf(reply, r.address));
        }
    }

    void onWaiting(Registrant& r, const Message::Heartbeat& held, double now) {
        hearFrom(r, true, now);
        if (r.bHost && r.bGameRuns) return;
        r.bAsksForMatch = !held.bDoNotMatch;
        if (r.bHost) {
            for (const Guest& g : r.guests) {
                if (Sent* s = sentOf(g.serial)) s->bHostWaits = true;
            }
            return;
        }
        r.heartbeat = held;
        if (!r.bWaiting) joinLine(r);
    }

    void registeredAgain(uint32_t ip, double now) {
        const auto newest = std::find_if(_sent.rbegin(), _sent.rend(),
                                         [&](const Sent& s) { return s.guestIP == ip; });
        if (newest != _sent.rend() && now >= newest->sent + MM::NAMED_AFTER) {
            newest->bGuestBack = true;
        }
    }

    void onLeave(const NetAddress& from, double now) {
        if (Registrant* r = find(from)) {
            for (const Guest& g : r->guests) {
                Sent* s = sentOf(g.serial);
                if (!s) continue;
                s->bHostLeft = true;
                if (!s->bToRunningHost && !s->bGuestLeft) countSilentFailure(now);
            }
            forget(r->id);
            return;
        }
        if (const Recent* recent = recentOf(endpoint(from))) {
            if (Sent* s = sentOf(recent->serial)) {
                s->bGuestLeft = true;
                if (!s->bToRunningHost && !s->bHostLeft && !s->bHostWaits) {
                    countSilentFailure(now);
                }
                judgeNow(s->serial, now);
            }
        }
        unremember(endpoint(from));
    }

    void stopHosting(Registrant& r) {
        r.bHost = false;
        r.bGameRuns = false;
    }

    void joinLine(Registrant& r) {
        r.bWaiting = r.bAsksForMatch;
        if (r.bWaiting) r.place = _nextPlace++;
    }

    // ---- time ----

    void expire(double now) {
        while (!_sent.empty() && _sent.front().sent < now - MM::GUEST_JOIN_TIME) {
            judgeNow(_sent.front().serial, now);
        }
        // The guests in their hosts' last places, the rests and the hosts at
        // once, each by when its time comes, in the order it began.
        while (!_lastPlacesDue.empty() &&
               _lastPlacesDue.front().first <= now - MM::REPORT_AFTER_MATCH) {
            const long serial = _lastPlacesDue.front().second;
            _lastPlacesDue.erase(_lastPlacesDue.begin());
            const Sent* s = sentOf(serial);
            if (!s || s->bHostReported) continue;
            Registrant* host = byId(s->hostId);
            if (!host) continue;
            for (Guest& g : host->guests) {
                if (g.serial == serial && g.bOnItsWay) offItsWay(g);
            }
            place(*host);
        }
        while (!_rests.empty() && _rests.front().first <= now) {
            const auto [end, id] = _rests.front();
            _rests.erase(_rests.begin());
            Registrant* host = byId(id);
            if (host && host->restsUntil == end) place(*host);
        }
        while (!_gamesDue.empty() && _gamesDue.front().first <= now) {
            const auto [end, id] = _gamesDue.front();
            _gamesDue.erase(_gamesDue.begin());
            Registrant* r = byId(id);
            if (!r || r->showsGameBy != end) continue;
            r->bHost = true;
            r->bGameRuns = true;
            remember(*r);
            forget(id);
        }
        while (!_failed.empty() && _failed.front().first < now - MM::NO_SHOW_MEMORY) {
            const uint32_t ip = _failed.front().second;
            const bool bKept = keepsItsMatches(ip);
            _failed.erase(_failed.begin());
            if (keepsItsMatches(ip) != bKept) placeNetwork(ip);
        }
        while (!_silent.empty() && _silent.front() < now - MM::SILENT_MEMORY) {
            const bool bBefore = mayPairWithoutReading();
            _silent.erase(_silent.begin());
            if (mayPairWithoutReading() != bBefore) placeAll();
        }
        for (auto failed = _failedAtUnproven.begin(); failed != _failedAtUnproven.end();) {
            failed = failed->second <= now ? _failedAtUnproven.erase(failed) : std::next(failed);
        }
        _recent.erase(
            std::remove_if(_recent.begin(), _recent.end(),
                           [&](const Recent& r) { return r.time < now - MM::GUEST_RETRY_TIME; }),
            _recent.end());
    }

    void judgeNow(long serial, double now) {
        const auto at = std::find_if(_sent.begin(), _sent.end(),
                                     [&](const Sent& s) { return s.serial == serial; });
        const Sent judged = *at;
        _sent.erase(at);
        judge(judged, now);
    }

    void judge(const Sent& s, double now) {
        const Outcome outcome = outcomeOf(s);
        Registrant* host = byId(s.hostId);
        Guest guest{};
        if (host) {
            const auto at = std::find_if(host->guests.begin(), host->guests.end(),
                                         [&](const Guest& g) { return g.serial == s.serial; });
            offItsWay(*at);
            guest = *at;
            host->guests.erase(at);
        }
        switch (outcome) {
            case Outcome::CAME:
                if (!host) break;
                if (!guest.bCounted) host->players = std::min(host->players + 1, host->most);
                host->bGameRuns = true;
                if (s.guestIP != s.hostIP) {
                    host->bProven = true;
                    readsReplies(*host);
                }
                break;
            case Outcome::DID_NOT_GET_IN:
                if (s.bToUnproven) _failedAtUnproven[s.guestIP] = now + MM::GUEST_RETRY_TIME;
                countFailedMatch(s.hostIP, now);
                if (host) {
                    host->bProven = false;
                    host->restsUntil = now + MM::HOST_REST;
                    _rests.emplace_back(host->restsUntil, host->id);
                }
                break;
            case Outcome::DID_NOT_COME:
                countFailedMatch(s.guestIP, now);
                if (host) {
                    const uint32_t network = groupOf(s.guestIP, 0);
                    std::vector<std::pair<uint32_t, double>>& away = host->keptAway;
                    away.erase(std::remove_if(away.begin(), away.end(),
                                              [&](const std::pair<uint32_t, double>& a) {
                                                  return a.first == network || a.second <= now;
                                              }),
                               away.end());
                    away.emplace_back(network, now + MM::NO_SHOW_MEMORY);
                }
                break;
            case Outcome::NEITHER_KEPT_IT:
                countSilentFailure(now);
                countFailedMatch(s.hostIP, now);
                countFailedMatch(s.guestIP, now);
                break;
            case Outcome::UNKNOWN:
                break;
        }
        host = byId(s.hostId);
        if (!host) return;
        if (host->bHost && !host->bGameRuns && host->guests.empty()) {
            stopHosting(*host);
            joinLine(*host);
        }
        place(*host);
    }

    void countFailedMatch(uint32_t ip, double now) {
        const bool bKept = keepsItsMatches(ip);
        _failed.emplace_back(now, ip);
        if (keepsItsMatches(ip) != bKept) placeNetwork(ip);
    }

    void countSilentFailure(double now) {
        const bool bBefore = mayPairWithoutReading();
        _silent.push_back(now);
        if (mayPairWithoutReading() != bBefore) placeAll();
    }

    // ---- what is kept ----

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

    Sent* sentOf(long serial) {
        for (Sent& s : _sent) {
            if (s.serial == serial) return &s;
        }
        return nullptr;
    }

    void forget(long id) {
        _registrants.erase(std::remove_if(_registrants.begin(), _registrants.end(),
                                          [&](const Registrant& r) { return r.id == id; }),
                           _registrants.end());
    }

    void remember(const Registrant& host) {
        const uint64_t at = endpoint(host.address);
        unremember(at);
        const uint32_t ip = host.address.getIP();
        if (_remembered.size() >= size_t(_settings.capacity)) {
            std::vector<uint32_t> ips;
            for (const Remembered& m : _remembered) ips.push_back(uint32_t(m.endpoint >> 16));
            const auto giver = giverTo(ips, ip);
            if (!giver) return;
            _remembered.erase(std::find_if(
                _remembered.begin(), _remembered.end(),
                [&](const Remembered& m) { return uint32_t(m.endpoint >> 16) == *giver; }));
        }
        _remembered.push_back({at, host.bProven, host.bReads, host.interval});
    }

    void unremember(uint64_t at) {
        _remembered.erase(std::remove_if(_remembered.begin(), _remembered.end(),
                                         [&](const Remembered& m) { return m.endpoint == at; }),
                          _remembered.end());
    }

    void rememberGuest(const Registrant& guest, uint64_t host, long serial, double now) {
        const uint64_t at = endpoint(guest.address);
        _recent.erase(std::remove_if(_recent.begin(), _recent.end(),
                                     [&](const Recent& r) { return r.guest == at; }),
                      _recent.end());
        const uint32_t ip = guest.address.getIP();
        if (_recent.size() >= size_t(_settings.capacity)) {
            std::vector<uint32_t> ips;
            for (const Recent& r : _recent) ips.push_back(uint32_t(r.guest >> 16));
            const auto giver = giverTo(ips, ip);
            if (!giver) return;
            _recent.erase(std::find_if(_recent.begin(), _recent.end(), [&](const Recent& r) {
                return uint32_t(r.guest >> 16) == *giver;
            }));
        }
        _recent.push_back({now, at, host, serial, guest.interval, guest.lastHeard});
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

    const MM::Settings _settings;
    std::vector<Registrant> _registrants;
    std::vector<Remembered> _remembered;
    std::vector<Sent> _sent;
    std::vector<Recent> _recent;
    std::vector<std::pair<double, uint32_t>> _failed;
    std::vector<double> _silent;
    std::map<uint32_t, double> _failedAtUnproven;
    // The guests in their hosts' last places, by when sent; the ends of the
    // rests and the times by which hosts at once show their games, with
    // their registrants.
    std::vector<std::pair<double, long>> _lastPlacesDue;
    std::vector<std::pair<double, long>> _rests;
    std::vector<std::pair<double, long>> _gamesDue;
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

Message::Heartbeat heartbeatFrom(uint8_t flags, Input& input) {
    Message::Heartbeat h = fromFlags(flags);
    h.playersHere = input.int32();
    h.maxPlayers = input.int32();
    h.searchRange = input.byte();
    h.version = 3.6 + input.byte() / 10.0;
    return h;
}

// One heartbeat of a crowd: the players of one game of four, or of the
// game's default two, one of them here when it runs.
Message::Heartbeat crowdHeartbeat(uint8_t flags) {
    Message::Heartbeat h = fromFlags(flags);
    h.playersHere = 1;
    h.maxPlayers = (flags & 128) ? 2 : 4;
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
    // When each sender sent last, so that it may keep its interval.
    std::unordered_map<uint64_t, double> lastSent;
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
        lastSent[endpoint(from)] = now;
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
            case 1: {
                const uint8_t flags = input.byte();
                Message::writeHeartbeat(written, heartbeatFrom(flags, input));
                const uint64_t key = endpoint(senderAddress(sender));
                const auto told = output.intervals.find(key);
                if ((flags & 128) && told != output.intervals.end()) {
                    now = std::max(now, lastSent[key] + told->second);
                }
                break;
            }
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
