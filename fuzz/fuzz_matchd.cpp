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
// second, plain statement of its rules (PlainMatchmaker), written from what
// the rules say rather than from the server's code: a fault in a rule shows
// as a difference.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "MatchRules.h"
#include "Matchmaker.h"
#include "campaign/PlayerInfo.h"
#include "core/Jex.h"
#include "core/Packet.h"
#include "net/NetAddress.h"
#include "session/MasterServerMessage.h"

namespace {

using Message = MasterServerMessage;
using MM = Matchmaker;
namespace Rules = MatchRules;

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

// A reply as a line, for the report of a difference.
std::string describe(const Reply& reply) {
    Packet arrived(Packet::NETWORK, int(reply.second.size()));
    if (!reply.second.empty()) {
        arrived.doBytes(const_cast<uint8_t*>(reply.second.data()), int(reply.second.size()));
    }
    arrived.rewindToRead();
    const NetAddress to(uint32_t(reply.first >> 16), uint16_t(reply.first & 0xFFFF));
    std::string line = "to " + std::string(to.toString().c_str()) + ": ";
    int type = -1;
    UString text;
    double interval = 0.0;
    Message::Match match;
    if (!Message::readReplyType(arrived, type)) return line + "?";
    if (type == Message::ERROR_REPLY && Message::readErrorFields(arrived, text)) {
        return line + "error \"" + text.c_str() + "\"";
    }
    if (type == Message::REGISTERED && Message::readRegisteredFields(arrived, interval)) {
        return line + "registered " + std::to_string(interval);
    }
    if (type == Message::MATCH && Message::readMatchFields(arrived, match)) {
        return line + (match.bHostLocally ? "host " : "join ") + match.peer.toString().c_str();
    }
    return line + "?";
}

// Keeps every reply, checks it as the game would read it, and keeps the
// interval each endpoint was last told, and which it was told by the
// datagram now.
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
                toldNow[endpoint(to)] = interval;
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
    std::unordered_map<uint64_t, double> toldNow;
};

// ---- the address rule, by scanning -----------------------------------------------

// What each /16, /24 and address holds is summed anew from a list of the
// addresses of the holders (one entry for each place held) each time it is
// asked.
using Holders = std::vector<uint32_t>;

constexpr int LEVELS = 3;

uint32_t groupOf(uint32_t ip, int level) {
    static const uint32_t masks[LEVELS] = {0xFFFF0000u, 0xFFFFFF00u, 0xFFFFFFFFu};
    return ip & masks[level];
}

long heldBy(const Holders& holders, uint32_t ip, int level) {
    return long(std::count_if(holders.begin(), holders.end(), [&](uint32_t holder) {
        return groupOf(holder, level) == groupOf(ip, level);
    }));
}

// The group of the level holding the most among those within ip's group of
// the level above (every /16 for the top), ties to the highest number, with
// what it holds; none when nobody there holds anything.
std::optional<std::pair<long, uint32_t>> heaviestGroup(const Holders& holders, uint32_t ip,
                                                       int level) {
    std::optional<std::pair<long, uint32_t>> heaviest;
    for (uint32_t holder : holders) {
        if (level > 0 && groupOf(holder, level - 1) != groupOf(ip, level - 1)) continue;
        const std::pair<long, uint32_t> candidate{heldBy(holders, holder, level),
                                                  groupOf(holder, level)};
        if (!heaviest || candidate > *heaviest) heaviest = candidate;
    }
    return heaviest;
}

// The heaviest address within the group of ip at the level, from there down.
uint32_t heaviestAddressIn(const Holders& holders, uint32_t ip, int level) {
    uint32_t group = groupOf(ip, level);
    for (int below = level + 1; below < LEVELS; ++below) {
        group = heaviestGroup(holders, group, below)->second;
    }
    return group;
}

// The address whose holder gives way to a newcomer of ip: at each level, from
// the /16s down, the heaviest of the other groups beside the newcomer's own
// gives its heaviest address if it holds more than the newcomer's group
// would with its place; else the comparison goes down into the newcomer's
// own group, as long as that holds anything.
std::optional<uint32_t> giverTo(const Holders& holders, uint32_t ip) {
    for (int level = 0; level < LEVELS; ++level) {
        const long own = heldBy(holders, ip, level);
        Holders others;
        for (uint32_t holder : holders) {
            if (groupOf(holder, level) != groupOf(ip, level)) others.push_back(holder);
        }
        if (const auto heaviest = heaviestGroup(others, ip, level)) {
            const long held = heldBy(holders, heaviest->second, level);
            if (held > own + 1) return heaviestAddressIn(holders, heaviest->second, level);
        }
        if (own == 0) return std::nullopt;
    }
    return std::nullopt;
}

// Those waiting for turns, in turn: the group holding the least first, /16
// then /24 then address, ties to the group whose lowest key is lowest, the
// waiting ones of one address by their keys.
struct Waiting {
    uint32_t ip;
    long key;
    long id;
};

std::vector<Waiting> inTurnOrder(std::vector<Waiting> waiting, const Holders& shares) {
    const auto lowestKey = [&](uint32_t ip, int level) {
        long lowest = std::numeric_limits<long>::max();
        for (const Waiting& w : waiting) {
            if (groupOf(w.ip, level) == groupOf(ip, level)) lowest = std::min(lowest, w.key);
        }
        return lowest;
    };
    const auto rank = [&](uint32_t ip, int level) {
        return std::make_tuple(heldBy(shares, ip, level), lowestKey(ip, level), groupOf(ip, level));
    };
    std::vector<Waiting> sorted = waiting;
    std::sort(sorted.begin(), sorted.end(), [&](const Waiting& a, const Waiting& b) {
        for (int level = 0; level < LEVELS; ++level) {
            if (groupOf(a.ip, level) != groupOf(b.ip, level)) {
                return rank(a.ip, level) < rank(b.ip, level);
            }
        }
        return a.key < b.key;
    });
    return sorted;
}

// ---- the model ----------------------------------------------------------------

// The matchmaker's rules stated a second time, plainly, from what they say
// the server does rather than from how it does it: every registrant, guest
// sent, recent guest and remembered place in one list each, and every
// question answered by scanning them: what each network holds is summed
// anew, turns are sorted anew, and a registrant's lists are worked out from
// its facts whenever the rules place it. Only the numbers of MatchRules.h,
// the datagram readers and writers and the interval each registrant was
// told come from the server's side: the interval is drawn from a secret of
// the server's, so it is read from the server's reply, and drawn as the
// server draws it for the one registration it does not answer, a
// registration in game.
class PlainMatchmaker {
public:
    explicit PlainMatchmaker(const MM::Settings& settings) : _settings(settings) {}

    // told: the intervals the server's registered replies gave for this
    // datagram, by endpoint.
    void receive(Packet& datagram, double now, const std::unordered_map<uint64_t, double>& told) {
        _now = now;
        _told = &told;
        expire();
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
        onHeartbeat(datagram.address, heartbeat);
    }

    void advance(double now) {
        _now = now;
        expire();
        for (;;) {
            const Registrant* silent = nullptr;
            for (const Registrant& r : _registrants) {
                if (!silent || r.heardOrder < silent->heardOrder) silent = &r;
            }
            if (!silent || !(now - silent->lastSeen > _settings.forget)) break;
            if (hasGuestsFollowed(*silent)) break;
            if (silent->bHost && silent->bGameRuns) remember(*silent, true);
            forget(silent->id);
        }
        pairAll();
    }

    size_t registrantCount() const { return _registrants.size(); }

    std::vector<Reply> replies;
    // Set when an interval the server told lies outside its share.
    bool bWrongInterval = false;

private:
    enum class Shown { REGISTERED, HEARD, READS };
    enum class Turns { PROVEN, READING, UNPROVEN, NONE };

    // What a registration's heartbeats showed of its reading the replies.
    struct Evidence {
        double interval = 0.0;
        double lastHeard = 0.0;
        bool bAnchored = false;
        long kept = 0;
        long missed = 0;

        bool reads() const { return kept > missed; }
        bool guesses() const { return missed > kept; }
    };
    struct Report {
        bool bInGame = false;
        int players = 0;
        int most = 0;
    };
    using GameKey = std::tuple<bool, std::string, std::string, bool>;
    // Where a registrant was listed when it was last placed: its game, and
    // whether it is a guest, a host in line, a host with room in turns.
    struct Listing {
        bool bListed = false;
        GameKey game;
        bool bGuest = false;
        bool bInLine = false;
        Turns turns = Turns::NONE;
        long key = 0;
    };

    struct Registrant {
        long id = 0;
        NetAddress from;
        Message::Heartbeat fields;
        double lastSeen = 0.0;
        long heardOrder = 0;
        bool bAnsweredEver = false;
        double answered = 0.0;
        Evidence evidence;
        bool bMatchSent = false;
        std::optional<double> matchSentAt;
        bool bReadByGuest = false;
        long place = 0;
        bool bWaiting = false;
        bool bAsksForMatch = false;
        std::optional<double> showsGameBy;
        bool bHost = false;
        bool bGameRuns = false;
        int players = 0;
        int most = 0;
        bool bProven = false;
        std::optional<double> restsUntil;
        int fewest = 0;
        // Each /16 kept away, until when.
        std::map<uint32_t, double> keptAway;
        std::optional<uint64_t> avoid;
        // Its place among the capacity's: of what kind, and when it took it.
        Shown held = Shown::REGISTERED;
        long heldSince = 0;
        Listing listed;
    };
    // A guest sent, followed until it is judged; while followed it is its
    // host's guest.
    struct Sent {
        double sent = 0.0;
        long hostId = 0;
        long serial = 0;
        uint32_t hostIP = 0;
        uint32_t guestIP = 0;
        uint64_t hostAt = 0;
        uint64_t guestAt = 0;
        GameKey game;
        bool bToRunningHost = false;
        bool bToUnproven = false;
        bool bOnItsWay = true;
        bool bUnnamed = false;
        bool bHostLeft = false;
        bool bGuestLeft = false;
        bool bGuestBack = false;
        bool bHostWaits = false;
        bool bCounted = false;
        bool bNamedNotCome = false;
        bool bLastPlace = false;
        // It took its host's last place itself.
        bool bTookLastPlace = false;
        bool bHostReported = false;
    };
    struct Recent {
        uint64_t guest = 0;
        uint64_t host = 0;
        double sent = 0.0;
        std::optional<long> serial;
        Evidence evidence;
    };
    struct Memory {
        uint64_t at = 0;
        bool bProven = false;
        bool bReadByGuest = false;
        Evidence evidence;
        Report report;
        double ends = 0.0;
        Shown held = Shown::REGISTERED;
        long heldSince = 0;
    };
    // A host's match held back: sent when due, while the host is still the
    // same registrant.
    struct Held {
        double due = 0.0;
        NetAddress to;
        Message::Match match;
        long hostId = 0;
    };
    struct SilentFailure {
        double time = 0.0;
        std::vector<uint64_t> sides;
        double watchedUntil = 0.0;
        bool bWatched = true;
    };
    // One place of the kind shown, taken at a time, for the rule of places;
    // heard: when its holder was last heard from (a memory: when it took it).
    struct Holding {
        uint32_t ip;
        Shown held;
        long since;
        long heard;
    };

    static uint32_t ipOf(uint64_t at) { return uint32_t(at >> 16); }
    static constexpr long COUNT_MOST = 1L << 20;

    // ---- what a registrant showed ----

    static bool keepsItsInterval(double gap, double interval) {
        for (int k = 1; k <= 2; ++k) {
            if (gap >= k * interval - Rules::HEARTBEAT_EARLY &&
                gap <= k * interval + Rules::HEARTBEAT_LATE) {
                return true;
            }
        }
        return false;
    }

    // Hears a heartbeat; true when it was judged and kept its interval.
    bool hear(Evidence& evidence, bool bJudged) const {
        const double gap = _now - evidence.lastHeard;
        bool bKept = false;
        if (bJudged) {
            if (keepsItsInterval(gap, evidence.interval)) {
                evidence.kept = std::min(evidence.kept + 1, COUNT_MOST);
                bKept = true;
            } else if (evidence.bAnchored || gap < evidence.interval - Rules::HEARTBEAT_EARLY) {
                evidence.missed = std::min(evidence.missed + 1, COUNT_MOST);
            }
        }
        evidence.bAnchored = true;
        evidence.lastHeard = _now;
        return bKept;
    }

    static bool isJudged(const Report& last, const Message::Heartbeat& heartbeat, bool bMatchSent) {
        if (!heartbeat.bInGame) return true;
        return last.bInGame && last.players == heartbeat.playersHere &&
               last.most == heartbeat.maxPlayers && !bMatchSent;
    }

    static Report reportOf(const Message::Heartbeat& fields) {
        return {fields.bInGame, fields.playersHere, fields.maxPlayers};
    }

    static bool reads(const Registrant& r) { return r.bReadByGuest || r.evidence.reads(); }
    static bool guesses(const Registrant& r) { return r.evidence.guesses(); }

    static Shown shownBy(const Evidence& evidence, bool bReadByGuest) {
        if (bReadByGuest || evidence.reads()) return Shown::READS;
        return evidence.bAnchored ? Shown::HEARD : Shown::REGISTERED;
    }

    // A holder whose showing changed moves to its new kind, the newest of it.
    void followShown(Registrant& r) {
        const Shown now = shownBy(r.evidence, r.bReadByGuest);
        if (now == r.held) return;
        r.held = now;
        r.heldSince = ++_taken;
    }

    // ---- places ----

    // Which of the holdings gives way to a newcomer of the kind and address
    // once every place is held: its index, or none when it is refused. A
    // registration's holder gives way first, the oldest; then one heard
    // from: among registrants (bShared) the address the rule names among
    // them gives the newest to take its place of the kind, else the one
    // heard from longest ago goes; among memories the oldest goes. Only a
    // newcomer that reads takes a reader's place: the address the rule names
    // among them gives its newest, or its oldest among memories.
    static std::optional<size_t> givesWay(const std::vector<Holding>& holdings, Shown newcomer,
                                          uint32_t ip, bool bShared) {
        const auto of = [&](Shown kind, std::optional<uint32_t> address,
                            bool bNewest) -> std::optional<size_t> {
            std::optional<size_t> found;
            for (size_t i = 0; i < holdings.size(); ++i) {
                if (holdings[i].held != kind || (address && holdings[i].ip != *address)) continue;
                const bool bBetter =
                    !found || (bNewest ? holdings[i].since > holdings[*found].since
                                       : holdings[i].since < holdings[*found].since);
                if (bBetter) found = i;
            }
            return found;
        };
        const auto holdersOf = [&](Shown kind) {
            Holders holders;
            for (const Holding& h : holdings) {
                if (h.held == kind) holders.push_back(h.ip);
            }
            return holders;
        };
        if (const auto oldest = of(Shown::REGISTERED, std::nullopt, false)) return oldest;
        if (bShared && newcomer != Shown::READS) {
            if (const auto address = giverTo(holdersOf(Shown::HEARD), ip)) {
                return of(Shown::HEARD, address, true);
            }
        }
        std::optional<size_t> heardLongestAgo;
        for (size_t i = 0; i < holdings.size(); ++i) {
            if (holdings[i].held != Shown::HEARD) continue;
            if (!heardLongestAgo || holdings[i].heard < holdings[*heardLongestAgo].heard) {
                heardLongestAgo = i;
            }
        }
        if (heardLongestAgo) return heardLongestAgo;
        if (newcomer != Shown::READS) return std::nullopt;
        const auto address = giverTo(holdersOf(Shown::READS), ip);
        if (!address) return std::nullopt;
        return of(Shown::READS, address, bShared);
    }

    // ---- the datagrams ----

    void onHeartbeat(const NetAddress& from, Message::Heartbeat heartbeat) {
        const bool bRegistration = heartbeat.bReplyRequested;
        if (heartbeat.productId.find(UString("ZRK")) == UString::npos) {
            if (bRegistration) sendError(from, "Incompatible game.");
            return;
        }
        expire();
        heartbeat.maxPlayers = std::min(heartbeat.maxPlayers, PlayerInfo::MAX_PLAYERS);
        heartbeat.playersHere =
            heartbeat.bInGame ? std::min(std::max(heartbeat.playersHere, 1), heartbeat.maxPlayers)
                              : 0;
        const bool bStranger = find(from) == nullptr;
        bool bKept = false;
        if (bStranger) {
            if (!admit(from, heartbeat, bRegistration, bKept)) return;
        } else if (!bRegistration) {
            Registrant& r = *find(from);
            bKept = hear(r.evidence, isJudged(reportOf(r.fields), heartbeat, r.bMatchSent));
            r.bMatchSent = false;
            followShown(r);
        }
        // A heartbeat that keeps its interval shows its sender still reads:
        // a silence it was held to is taken back.
        if (bKept) takeBackSilence(endpoint(from));
        Registrant& r = *find(from);
        r.lastSeen = _now;
        r.heardOrder = ++_heard;
        if (heartbeat.bInGame) {
            onInGame(r, heartbeat);
        } else if (bRegistration) {
            onRegistration(r, heartbeat, bStranger);
        } else {
            onWaiting(r, heartbeat, bStranger);
        }
        place(r);
        pairAll();
    }

    // A stranger comes in by a registration, or as it was remembered.
    bool admit(const NetAddress& from, const Message::Heartbeat& heartbeat, bool bRegistration,
               bool& bKept) {
        const uint64_t at = endpoint(from);
        Registrant r;
        r.from = from;
        const Memory* memory = memoryOf(at);
        const Recent* recent = recentOf(at);
        if (bRegistration) {
            // The interval is the one its reply told; a registration in game
            // is not answered, and is told none.
            const bool bQuick = mustRead();
            const auto told = _told->find(at);
            r.evidence.interval =
                told != _told->end()
                    ? told->second
                    : Rules::intervalOf(_settings.secret, _nextId, bQuick, _settings.interval);
            const double least = bQuick ? Rules::QUICK_INTERVAL_LEAST : Rules::INTERVAL_LEAST;
            const double most = bQuick ? Rules::QUICK_INTERVAL_MOST : Rules::INTERVAL_MOST;
            if (r.evidence.interval < _settings.interval * least - 1e-9 ||
                r.evidence.interval > _settings.interval * most + 1e-9) {
                bWrongInterval = true;
            }
            r.evidence.lastHeard = _now;
        } else if (memory) {
            r.evidence = memory->evidence;
            r.bProven = memory->bProven;
            r.bReadByGuest = memory->bReadByGuest;
            bKept = hear(r.evidence, isJudged(memory->report, heartbeat, false));
        } else if (recent) {
            r.evidence = recent->evidence;
            bKept = hear(r.evidence, isJudged(Report{}, heartbeat, false));
        } else {
            return false;
        }
        const Shown shown = shownBy(r.evidence, r.bReadByGuest);
        if (_registrants.size() >= size_t(_settings.capacity)) {
            std::vector<Holding> holdings;
            for (const Registrant& h : _registrants) {
                holdings.push_back({h.from.getIP(), h.held, h.heldSince, h.heardOrder});
            }
            const auto gives = givesWay(holdings, shown, from.getIP(), true);
            if (!gives) {
                if (bRegistration) sendError(from, "The matchmaking server is full.");
                return false;
            }
            const Registrant gaveWay = _registrants[*gives];
            remember(gaveWay, gaveWay.bHost && gaveWay.bGameRuns);
            forget(gaveWay.id);
        }
        forgetMemory(at);
        if (const Recent* back = recentOf(at)) {
            if (back->serial) {
                if (Sent* s = sentOf(*back->serial)) s->bGuestBack = true;
            }
        }
        r.id = _nextId++;
        r.place = _nextPlace++;
        r.held = shown;
        r.heldSince = ++_taken;
        _registrants.push_back(r);
        return true;
    }

    void onInGame(Registrant& r, const Message::Heartbeat& heartbeat) {
        const bool bBecameHost = !r.bHost;
        r.bHost = true;
        if (!bBecameHost) name(r, heartbeat.playersHere);
        r.showsGameBy.reset();
        r.fewest = std::min(r.fewest, heartbeat.playersHere);
        r.players = heartbeat.playersHere;
        r.most = heartbeat.maxPlayers;
        r.bGameRuns = true;
        r.bWaiting = false;
        r.bAsksForMatch = false;
        r.fields = heartbeat;
    }

    void onRegistration(Registrant& r, const Message::Heartbeat& heartbeat, bool bStranger) {
        r.fields = heartbeat;
        r.bAsksForMatch = !heartbeat.bDoNotMatch;
        r.bReadByGuest = false;
        r.bMatchSent = false;
        // A host told to host that registers again never had its match.
        if (r.bHost && !r.bGameRuns) {
            for (Sent& s : _sent) {
                if (s.hostId == r.id) s.bHostWaits = true;
            }
        }
        if (r.bHost && !hasGuestsFollowed(r)) {
            r.bHost = false;
            r.bGameRuns = false;
            r.bProven = false;
        }
        if (!r.bHost) {
            if (r.bWaiting) {
                r.bWaiting = r.bAsksForMatch;
            } else {
                joinLine(r);
            }
            if (heartbeat.bDoNotMatch) {
                if (!r.showsGameBy) {
                    r.showsGameBy = _now + _settings.interval + Rules::REPORT_AFTER_MATCH;
                }
            } else {
                r.showsGameBy.reset();
            }
        }
        // A guest that registers again before it could have tried its host
        // never read that match.
        const uint64_t at = endpoint(r.from);
        _recent.erase(std::remove_if(_recent.begin(), _recent.end(),
                                     [&](const Recent& recent) {
                                         return recent.guest == at &&
                                                _now - recent.sent < Rules::GUEST_BACK_AFTER;
                                     }),
                      _recent.end());
        const Recent* recent = recentOf(at);
        r.avoid = recent ? std::optional<uint64_t>(recent->host) : std::nullopt;
        if (bStranger) markGuestBack(r.from.getIP());
        if (!r.bAnsweredEver || _now - r.answered >= Rules::REGISTERED_REPLY_SPACING) {
            r.bAnsweredEver = true;
            r.answered = _now;
            r.evidence.lastHeard = _now;
            r.evidence.bAnchored = false;
            r.evidence.kept = 0;
            r.evidence.missed = 0;
            sendRegistered(r.from, r.evidence.interval);
        }
        followShown(r);
    }

    void onWaiting(Registrant& r, const Message::Heartbeat& heartbeat, bool bStranger) {
        if (bStranger) {
            r.fields = heartbeat;
            r.bAsksForMatch = !heartbeat.bDoNotMatch;
            joinLine(r);
            return;
        }
        if (r.bHost && r.bGameRuns) return;
        r.bAsksForMatch = !heartbeat.bDoNotMatch;
        if (r.bHost) {
            // A heartbeat sooner than a round trip after its match crossed it.
            const double crossing = Rules::LINK_ROUND_TRIP_MOST + 2.0 * Rules::LINK_JITTER_MOST;
            if (r.matchSentAt && _now - *r.matchSentAt >= crossing) {
                for (Sent& s : _sent) {
                    if (s.hostId == r.id && s.bOnItsWay) s.bHostWaits = true;
                }
            }
            return;
        }
        r.fields = heartbeat;
        if (!r.bWaiting) joinLine(r);
    }

    // A stranger's registration: its address's newest guest sent, if sent
    // long enough ago, is back.
    void markGuestBack(uint32_t ip) {
        Sent* newest = nullptr;
        for (Sent& s : _sent) {
            if (s.guestIP == ip) newest = &s;
        }
        if (newest && _now - newest->sent >= Rules::GUEST_BACK_AFTER) newest->bGuestBack = true;
    }

    void joinLine(Registrant& r) {
        r.bWaiting = r.bAsksForMatch;
        if (r.bWaiting) r.place = _nextPlace++;
    }

    void onLeave(const NetAddress& from) {
        const uint64_t at = endpoint(from);
        if (const Registrant* r = find(from)) {
            for (Sent& s : _sent) {
                if (s.hostId == r->id) s.bHostLeft = true;
            }
            forget(r->id);
        } else if (const Recent* recent = recentOf(at)) {
            if (recent->serial && sentOf(*recent->serial)) {
                const long serial = *recent->serial;
                sentOf(serial)->bGuestLeft = true;
                judge(serial);
            }
        }
        forgetMemory(at);
    }

    // ---- a host's report names its guests ----

    void name(Registrant& host, int reported) {
        const int change = reported - host.players;
        int onTheirWay = 0;
        for (const Sent& s : _sent) onTheirWay += s.hostId == host.id && s.bOnItsWay;
        const int come = change >= onTheirWay ? onTheirWay : 0;
        const bool bNamesNobody = change < 0 || (change > 0 && come == 0);
        int toCount = come;
        for (Sent& s : _sent) {
            if (s.hostId != host.id) continue;
            s.bHostReported = true;
            if (s.bCounted || s.bNamedNotCome) continue;
            if (bNamesNobody) s.bUnnamed = true;
            if (s.bOnItsWay && toCount > 0) {
                --toCount;
                s.bCounted = true;
                s.bOnItsWay = false;
            } else if (!s.bUnnamed && change == 0 && _now - s.sent >= Rules::NAMED_AFTER) {
                s.bNamedNotCome = true;
                s.bOnItsWay = false;
            }
        }
        for (int beyond = change - onTheirWay; beyond > 0; --beyond) {
            Sent* latest = nullptr;
            for (Sent& s : _sent) {
                if (s.hostId == host.id && s.bNamedNotCome) latest = &s;
            }
            if (!latest) break;
            latest->bNamedNotCome = false;
            latest->bCounted = true;
        }
    }

    // ---- who is listed where ----

    GameKey gameOf(const Registrant& r) const {
        return {r.fields.bFriendsGame, r.fields.productId.str(),
                r.fields.bFriendsGame ? r.fields.keyword.str() : std::string(),
                keepsItsMatches(r.from.getIP())};
    }

    bool mustRead() const {
        long standing = 0;
        for (const SilentFailure& f : _silent) standing += f.time >= _now - Rules::SILENT_MEMORY;
        return standing >= Rules::SILENT_FAILURES;
    }

    long failedMatchesOf(uint32_t ip) const {
        Holders failed;
        for (const auto& [time, at] : _failed) failed.push_back(at);
        return heldBy(failed, ip, 0);
    }

    bool keepsItsMatches(uint32_t ip) const { return failedMatchesOf(ip) < Rules::FAILING_MATCHES; }

    // Paired unread only while nobody must show it reads, and never a
    // sender whose heartbeats miss its interval more than they keep it.
    bool mayPairNow(const Registrant& r) const { return reads(r) || (!mustRead() && !guesses(r)); }

    bool sentAsGuestLately(const Registrant& r) const {
        const Recent* recent = recentOf(endpoint(r.from));
        return recent && _now - recent->sent < Rules::GUEST_JOIN_TIME;
    }

    bool mayGoAsGuest(const Registrant& r) const { return mayPairNow(r) && !sentAsGuestLately(r); }

    bool hasGuestsFollowed(const Registrant& r) const {
        return std::any_of(_sent.begin(), _sent.end(),
                           [&](const Sent& s) { return s.hostId == r.id; });
    }

    bool hasGuestsOnTheirWay(const Registrant& r) const {
        for (const Sent& s : _sent) {
            if (s.hostId == r.id && s.bOnItsWay) return true;
        }
        return false;
    }

    // A host's free places: what it reported at most, less its players and
    // the guests sent that its count did not name, or less the fewest it
    // reported since and every guest sent that was not named not come.
    int room(const Registrant& host) const {
        int sent = 0;
        int uncounted = 0;
        for (const Sent& s : _sent) {
            if (s.hostId != host.id || s.bNamedNotCome) continue;
            ++sent;
            uncounted += !s.bCounted;
        }
        const bool bHasGuests = std::any_of(_sent.begin(), _sent.end(),
                                            [&](const Sent& s) { return s.hostId == host.id; });
        const int fewest = bHasGuests ? host.fewest : host.players;
        return host.most - std::max(host.players + uncounted, fewest + sent);
    }

    Turns turnsOf(const Registrant& r) const {
        const bool bWithRoom =
            r.bHost && r.bGameRuns && !r.restsUntil && room(r) > 0 && (r.bProven || mayPairNow(r));
        if (!bWithRoom) return Turns::NONE;
        if (r.bProven) return Turns::PROVEN;
        return reads(r) ? Turns::READING : Turns::UNPROVEN;
    }

    // Lists the registrant as it stands now; it stays so listed until it is
    // placed again.
    void place(Registrant& r) const {
        r.listed.bListed = true;
        r.listed.game = gameOf(r);
        r.listed.bGuest = r.bWaiting && mayGoAsGuest(r);
        r.listed.bInLine = r.bWaiting && mayPairNow(r);
        r.listed.turns = turnsOf(r);
        r.listed.key = r.place;
    }

    // ---- finding a guest's host ----

    bool mayGoTo(const Registrant& guest, const Registrant& host) const {
        if (host.id == guest.id) return false;
        if (guest.avoid && *guest.avoid == endpoint(host.from)) return false;
        const auto away = host.keptAway.find(groupOf(guest.from.getIP(), 0));
        return away == host.keptAway.end() || !(away->second > _now);
    }

    int unprovenGuestsOf(const GameKey& game) const {
        int guests = 0;
        for (const Sent& s : _sent) {
            guests += s.bToUnproven && s.bOnItsWay && s.game == game && byId(s.hostId);
        }
        return guests;
    }

    bool failedAtUnprovenLately(uint32_t ip) const {
        const auto failed = _failedAtUnproven.find(ip);
        return failed != _failedAtUnproven.end() && failed->second > _now;
    }

    // The registrants of one game.
    using Members = std::vector<const Registrant*>;

    template <class Fit>
    const Registrant* firstInTurns(const Members& game, Turns turns, const Fit& fit) const {
        Holders shares;
        if (turns == Turns::PROVEN) {
            for (const Sent& s : _sent) {
                if (s.bOnItsWay && s.guestIP != s.hostIP && byId(s.hostId)) {
                    shares.push_back(s.hostIP);
                }
            }
        } else {
            for (const auto& [time, ip] : _failed) shares.push_back(ip);
        }
        std::vector<Waiting> waiting;
        for (const Registrant* r : game) {
            if (r->listed.turns == turns) {
                waiting.push_back({r->from.getIP(), r->listed.key, r->id});
            }
        }
        int looked = 0;
        for (const Waiting& w : inTurnOrder(waiting, shares)) {
            if (looked++ == Rules::MOST_LOOKED_AT) break;
            if (fit(*byId(w.id))) return byId(w.id);
        }
        return nullptr;
    }

    const Registrant* hostFor(const GameKey& key, const Members& game,
                              const Registrant& guest) const {
        Members line;
        for (const Registrant* r : game) {
            if (r->listed.bInLine) line.push_back(r);
        }
        std::sort(line.begin(), line.end(), [](const Registrant* a, const Registrant* b) {
            return a->listed.key < b->listed.key;
        });
        const Registrant* firstInLine = nullptr;
        for (size_t i = 0; i < line.size() && i < size_t(Rules::MOST_LOOKED_AT); ++i) {
            if (mayGoTo(guest, *line[i])) {
                firstInLine = line[i];
                break;
            }
        }
        const bool bFailedLately = failedAtUnprovenLately(guest.from.getIP());
        const int unprovenGuests = unprovenGuestsOf(key);
        const auto goes = [&](const Registrant& host) { return mayGoTo(guest, host); };
        if (!firstInLine && !bFailedLately && unprovenGuests < Rules::UNPROVEN_GUESTS_AT_ONCE) {
            const auto fitsAsNew = [&](const Registrant& host) {
                return failedMatchesOf(host.from.getIP()) == 0 && !hasGuestsOnTheirWay(host) &&
                       goes(host);
            };
            if (const Registrant* host = firstInTurns(game, Turns::READING, fitsAsNew)) return host;
        }
        if (const Registrant* host = firstInTurns(game, Turns::PROVEN, goes)) return host;
        if (firstInLine) return firstInLine;
        if (bFailedLately) return nullptr;
        const auto fitsUnproven = [&](const Registrant& host) {
            return goes(host) && (unprovenGuests < Rules::UNPROVEN_GUESTS_AT_ONCE ||
                                  host.from.getIP() == guest.from.getIP());
        };
        if (const Registrant* host = firstInTurns(game, Turns::READING, fitsUnproven)) return host;
        return firstInTurns(game, Turns::UNPROVEN, fitsUnproven);
    }

    // ---- pairing ----

    // Pairs while any game can: of the games whose newest guest has a host,
    // the one whose newest guest is the newest of all.
    void pairAll() {
        for (;;) {
            const Registrant* bestGuest = nullptr;
            const Registrant* bestHost = nullptr;
            std::map<GameKey, Members> games;
            for (const Registrant& r : _registrants) {
                if (r.listed.bListed) games[r.listed.game].push_back(&r);
            }
            for (const auto& [key, game] : games) {
                const Registrant* newest = nullptr;
                for (;;) {
                    newest = nullptr;
                    for (const Registrant* r : game) {
                        if (r->listed.bGuest && (!newest || r->listed.key > newest->listed.key)) {
                            newest = r;
                        }
                    }
                    if (!newest || mayGoAsGuest(*newest)) break;
                    byId(newest->id)->listed.bGuest = false;
                }
                if (!newest || (bestGuest && newest->listed.key < bestGuest->listed.key)) continue;
                if (const Registrant* host = hostFor(key, game, *newest)) {
                    bestGuest = newest;
                    bestHost = host;
                }
            }
            if (!bestGuest) return;
            pair(bestHost->id, bestGuest->id);
        }
    }

    void pair(long hostId, long guestId) {
        Registrant& host = *byId(hostId);
        const Registrant guest = *byId(guestId);
        const uint64_t hostAt = endpoint(host.from);
        const bool bHostsAlready = host.bHost;
        sendMatch(guest.from, false, host);
        if (bHostsAlready) {
            sendMatch(host.from, true, guest);
            host.bMatchSent = true;
        } else {
            // A host from the line hears of its guest later than the guest
            // of it.
            Held held;
            held.due = _now + Rules::HOST_MATCH_DELAY;
            held.to = host.from;
            held.match = matchFor(true, guest);
            held.hostId = hostId;
            _held.push_back(held);
        }
        std::optional<long> serial;
        if (bHostsAlready) {
            serial = follow(hostId, guest);
        } else {
            host.bWaiting = false;
            host.bAsksForMatch = false;
            host.bHost = true;
            host.bGameRuns = false;
            host.players = 1;
            host.most = host.fields.maxPlayers;
            host.showsGameBy.reset();
            host.matchSentAt.reset();
            serial = follow(hostId, guest);
        }
        rememberGuest(guest, hostAt, serial);
        forget(guestId);
    }

    long follow(long hostId, const Registrant& guest) {
        const uint32_t guestIP = guest.from.getIP();
        while (_sent.size() >= size_t(MM::GUESTS_FOLLOWED_PER_REGISTRANT * _settings.capacity)) {
            Holders followed;
            for (const Sent& s : _sent) followed.push_back(s.guestIP);
            const auto giver = giverTo(followed, guestIP);
            long serial = _sent.front().serial;
            if (giver) {
                for (const Sent& s : _sent) {
                    if (s.guestIP == *giver) {
                        serial = s.serial;
                        break;
                    }
                }
            }
            judge(serial);
        }
        Registrant& host = *byId(hostId);
        Sent s;
        s.sent = _now;
        s.hostId = hostId;
        s.serial = _nextSerial++;
        s.hostIP = host.from.getIP();
        s.guestIP = guestIP;
        s.hostAt = endpoint(host.from);
        s.guestAt = endpoint(guest.from);
        s.game = gameOf(host);
        s.bToRunningHost = host.bGameRuns;
        s.bToUnproven = host.bGameRuns && !host.bProven && s.hostIP != s.guestIP;
        s.bLastPlace = room(host) == 1;
        s.bTookLastPlace = s.bLastPlace;
        bool bHasGuests = false;
        for (Sent& earlier : _sent) {
            if (earlier.hostId != hostId) continue;
            bHasGuests = true;
            if (s.bLastPlace && earlier.bOnItsWay) earlier.bLastPlace = true;
        }
        if (!bHasGuests) host.fewest = host.players;
        _sent.push_back(s);
        host.place = _nextPlace++;
        place(host);
        return s.serial;
    }

    // ---- judging a guest sent ----

    enum class Outcome { CAME, DID_NOT_GET_IN, DID_NOT_COME, NEITHER_KEPT_IT, UNKNOWN };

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

    void judge(long serial) {
        const auto at = std::find_if(_sent.begin(), _sent.end(),
                                     [&](const Sent& s) { return s.serial == serial; });
        const Sent s = *at;
        _sent.erase(at);
        Registrant* host = byId(s.hostId);
        switch (outcomeOf(s)) {
            case Outcome::CAME:
                if (!host) break;
                if (!s.bCounted) host->players = std::min(host->players + 1, host->most);
                host->bGameRuns = true;
                if (s.guestIP != s.hostIP) {
                    host->bProven = true;
                    host->bReadByGuest = true;
                    followShown(*host);
                }
                break;
            case Outcome::DID_NOT_GET_IN:
                if (s.bToUnproven) {
                    _failedAtUnproven[s.guestIP] = _now + Rules::GUEST_RETRY_TIME;
                }
                // A host that counted its guest let it in: the link may have
                // lost its welcome.
                if (!s.bCounted) {
                    failMatch(s.hostIP);
                    if (host) {
                        host->bProven = false;
                        host->restsUntil = _now + Rules::HOST_REST;
                    }
                }
                if (!s.bToRunningHost) failedSilently({s.hostAt});
                break;
            case Outcome::DID_NOT_COME:
                failMatch(s.guestIP);
                if (host) host->keptAway[groupOf(s.guestIP, 0)] = _now + Rules::NO_SHOW_MEMORY;
                if (s.bNamedNotCome || (s.bHostLeft && !s.bToRunningHost)) {
                    failedSilently({s.guestAt});
                }
                break;
            case Outcome::NEITHER_KEPT_IT:
                failMatch(s.hostIP);
                failMatch(s.guestIP);
                failedSilently({s.hostAt, s.guestAt});
                break;
            case Outcome::UNKNOWN:
                break;
        }
        host = byId(s.hostId);
        if (!host) return;
        if (host->bHost && !host->bGameRuns &&
            std::none_of(_sent.begin(), _sent.end(),
                         [&](const Sent& other) { return other.hostId == host->id; })) {
            host->bHost = false;
            joinLine(*host);
        }
        place(*host);
    }

    // A failed match counts against the address's network; whether that
    // network keeps its matches is read when each of its registrants is
    // placed: when it changes, they are placed again.
    void failMatch(uint32_t ip) {
        const bool bKept = keepsItsMatches(ip);
        _failed.emplace_back(_now, ip);
        placeNetworkWhenItsMatchesChange(ip, bKept);
    }

    void placeNetworkWhenItsMatchesChange(uint32_t ip, bool bKept) {
        if (keepsItsMatches(ip) == bKept) return;
        for (Registrant& r : _registrants) {
            if (groupOf(r.from.getIP(), 0) == groupOf(ip, 0)) place(r);
        }
    }

    // ---- silence ----

    const Evidence* evidenceOf(uint64_t at) const {
        for (const Registrant& r : _registrants) {
            if (endpoint(r.from) == at) return &r.evidence;
        }
        if (const Recent* recent = recentOf(at)) return &recent->evidence;
        if (const Memory* memory = memoryOf(at)) return &memory->evidence;
        return nullptr;
    }

    void failedSilently(const std::vector<uint64_t>& sides) {
        SilentFailure failure{_now, sides, _now, true};
        for (uint64_t side : sides) {
            const Evidence* evidence = evidenceOf(side);
            if (!evidence) continue;
            double overdue = evidence->lastHeard + evidence->interval + Rules::HEARTBEAT_LATE;
            if (!evidence->bAnchored) {
                overdue += Rules::LINK_ROUND_TRIP_MOST + 2.0 * Rules::LINK_JITTER_MOST;
            }
            failure.watchedUntil = std::max(failure.watchedUntil, overdue);
        }
        _silent.push_back(failure);
        placeAllWhenMustReadChanges();
    }

    // Whether registrants must show that they read before they are paired
    // is read when each is placed: when it changes, every one is placed
    // again.
    void placeAllWhenMustReadChanges() {
        if (mustRead() == _bMustRead) return;
        _bMustRead = mustRead();
        for (Registrant& r : _registrants) place(r);
    }

    void takeBackSilence(uint64_t at) {
        _silent.erase(std::remove_if(_silent.begin(), _silent.end(),
                                     [&](const SilentFailure& f) {
                                         return f.bWatched &&
                                                std::find(f.sides.begin(), f.sides.end(), at) !=
                                                    f.sides.end();
                                     }),
                      _silent.end());
        placeAllWhenMustReadChanges();
    }

    // ---- time ----

    void expire() {
        while (!_held.empty() && _held.front().due <= _now) {
            const Held held = _held.front();
            _held.erase(_held.begin());
            Registrant* host = byId(held.hostId);
            if (!host) continue;
            host->bMatchSent = true;
            host->matchSentAt = _now;
            sendMatch(held.to, held.match);
        }
        for (;;) {
            const auto due = std::find_if(_sent.begin(), _sent.end(), [&](const Sent& s) {
                return _now - s.sent > Rules::GUEST_JOIN_TIME;
            });
            if (due == _sent.end()) break;
            judge(due->serial);
        }
        for (Sent& s : _sent) {
            if (s.bTookLastPlace && _now - s.sent >= Rules::REPORT_AFTER_MATCH &&
                !s.bHostReported && byId(s.hostId)) {
                s.bOnItsWay = false;
            }
        }
        for (Registrant& r : _registrants) {
            if (r.restsUntil && *r.restsUntil <= _now) {
                r.restsUntil.reset();
                place(r);
            }
        }
        for (size_t i = 0; i < _registrants.size();) {
            const Registrant& r = _registrants[i];
            if (r.showsGameBy && _now >= *r.showsGameBy && !r.bGameRuns) {
                forget(r.id);
            } else {
                ++i;
            }
        }
        _memories.erase(std::remove_if(_memories.begin(), _memories.end(),
                                       [&](const Memory& m) { return _now >= m.ends; }),
                        _memories.end());
        while (!_failed.empty() && _now - _failed.front().first > Rules::NO_SHOW_MEMORY) {
            const uint32_t ip = _failed.front().second;
            const bool bKept = keepsItsMatches(ip);
            _failed.erase(_failed.begin());
            placeNetworkWhenItsMatchesChange(ip, bKept);
        }
        for (SilentFailure& f : _silent) {
            if (f.watchedUntil <= _now) f.bWatched = false;
        }
        _silent.erase(std::remove_if(_silent.begin(), _silent.end(),
                                     [&](const SilentFailure& f) {
                                         return _now - f.time > Rules::SILENT_MEMORY;
                                     }),
                      _silent.end());
        placeAllWhenMustReadChanges();
        for (auto failed = _failedAtUnproven.begin(); failed != _failedAtUnproven.end();) {
            failed = failed->second <= _now ? _failedAtUnproven.erase(failed) : std::next(failed);
        }
        _recent.erase(std::remove_if(
                          _recent.begin(), _recent.end(),
                          [&](const Recent& r) { return _now - r.sent > Rules::GUEST_RETRY_TIME; }),
                      _recent.end());
    }

    // ---- what is kept ----

    Registrant* find(const NetAddress& from) {
        for (Registrant& r : _registrants) {
            if (r.from.sameEndpoint(from)) return &r;
        }
        return nullptr;
    }
    Registrant* byId(long id) {
        for (Registrant& r : _registrants) {
            if (r.id == id) return &r;
        }
        return nullptr;
    }
    const Registrant* byId(long id) const { return const_cast<PlainMatchmaker*>(this)->byId(id); }
    Sent* sentOf(long serial) {
        for (Sent& s : _sent) {
            if (s.serial == serial) return &s;
        }
        return nullptr;
    }
    const Recent* recentOf(uint64_t at) const {
        for (const Recent& r : _recent) {
            if (r.guest == at) return &r;
        }
        return nullptr;
    }
    const Memory* memoryOf(uint64_t at) const {
        for (const Memory& m : _memories) {
            if (m.at == at) return &m;
        }
        return nullptr;
    }

    void forget(long id) {
        _registrants.erase(std::remove_if(_registrants.begin(), _registrants.end(),
                                          [&](const Registrant& r) { return r.id == id; }),
                           _registrants.end());
    }

    void forgetMemory(uint64_t at) {
        _memories.erase(std::remove_if(_memories.begin(), _memories.end(),
                                       [&](const Memory& m) { return m.at == at; }),
                        _memories.end());
    }

    // A registrant forgotten is remembered as a running game, or as a place
    // lost to another, in places shared as the registrants' are.
    void remember(const Registrant& r, bool bRunningGame) {
        const uint64_t at = endpoint(r.from);
        forgetMemory(at);
        Memory memory;
        memory.at = at;
        memory.bProven = r.bProven;
        memory.bReadByGuest = r.bReadByGuest;
        memory.evidence = r.evidence;
        memory.report = reportOf(r.fields);
        memory.ends = _now + (bRunningGame ? Rules::GAME_LASTS : _settings.forget);
        memory.held = shownBy(r.evidence, r.bReadByGuest);
        if (_memories.size() >= size_t(MM::REMEMBERED_PER_PLACE * _settings.capacity)) {
            std::vector<Holding> holdings;
            for (const Memory& m : _memories) {
                holdings.push_back({ipOf(m.at), m.held, m.heldSince, m.heldSince});
            }
            const auto gives = givesWay(holdings, memory.held, r.from.getIP(), false);
            if (!gives) return;
            _memories.erase(_memories.begin() + long(*gives));
        }
        memory.heldSince = ++_taken;
        _memories.push_back(memory);
    }

    // A guest sent is remembered for the retry time, its address's oldest
    // giving way when the capacity's are held.
    void rememberGuest(const Registrant& guest, uint64_t host, std::optional<long> serial) {
        const uint64_t at = endpoint(guest.from);
        _recent.erase(std::remove_if(_recent.begin(), _recent.end(),
                                     [&](const Recent& r) { return r.guest == at; }),
                      _recent.end());
        if (_recent.size() >= size_t(_settings.capacity)) {
            Holders holders;
            for (const Recent& r : _recent) holders.push_back(ipOf(r.guest));
            const auto giver = giverTo(holders, guest.from.getIP());
            if (!giver) return;
            _recent.erase(std::find_if(_recent.begin(), _recent.end(),
                                       [&](const Recent& r) { return ipOf(r.guest) == *giver; }));
        }
        _recent.push_back({at, host, _now, serial, guest.evidence});
    }

    static Message::Match matchFor(bool bHostLocally, const Registrant& partner) {
        Message::Match match;
        match.bHostLocally = bHostLocally;
        match.peer = partner.from;
        match.location = partner.fields.location;
        return match;
    }

    void sendMatch(const NetAddress& to, const Message::Match& match) {
        Packet reply(Packet::NETWORK, 64);
        Message::writeMatch(reply, match);
        replies.push_back(replyOf(reply, to));
    }

    void sendMatch(const NetAddress& to, bool bHostLocally, const Registrant& partner) {
        sendMatch(to, matchFor(bHostLocally, partner));
    }

    void sendRegistered(const NetAddress& to, double interval) {
        Packet reply(Packet::NETWORK, 64);
        Message::writeRegistered(reply, interval);
        replies.push_back(replyOf(reply, to));
    }

    void sendError(const NetAddress& to, const char* text) {
        Packet reply(Packet::NETWORK, 256);
        Message::writeError(reply, text);
        replies.push_back(replyOf(reply, to));
    }

    const MM::Settings _settings;
    const std::unordered_map<uint64_t, double>* _told = nullptr;
    std::vector<Registrant> _registrants;
    std::vector<Sent> _sent;
    std::vector<Recent> _recent;
    std::vector<Memory> _memories;
    // Failed matches: when, and the address they count against.
    std::vector<std::pair<double, uint32_t>> _failed;
    std::vector<SilentFailure> _silent;
    std::vector<Held> _held;
    // Addresses whose guest did not get in at an unproven host, until when.
    std::map<uint32_t, double> _failedAtUnproven;
    double _now = 0.0;
    bool _bMustRead = false;
    long _heard = 0;
    long _taken = 0;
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

// Says how the server and its model answered apart, before the target stops.
void reportDifference(double now, const NetAddress& from, const std::vector<Reply>& server,
                      const std::vector<Reply>& model) {
    std::fprintf(stderr, "At %.3f s, from %s, the server and its model answer apart:\n", now,
                 from.toString().c_str());
    for (const Reply& reply : server)
        std::fprintf(stderr, "  server %s\n", describe(reply).c_str());
    for (const Reply& reply : model) std::fprintf(stderr, "  model  %s\n", describe(reply).c_str());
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
        output.toldNow.clear();
        matchmaker.receive(copy(), now);
        matchmaker.advance(now);
        model.receive(copy(), now, output.toldNow);
        model.advance(now);
        if (matchmaker.registrantCount() > size_t(CAPACITY)) __builtin_trap();
        if (output.replies != model.replies || model.bWrongInterval ||
            matchmaker.registrantCount() != model.registrantCount()) {
            reportDifference(now, from, output.replies, model.replies);
            std::fprintf(stderr, "  registrants: server %zu, model %zu%s\n",
                         matchmaker.registrantCount(), model.registrantCount(),
                         model.bWrongInterval ? "; an interval outside its share" : "");
            __builtin_trap();
        }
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
